// DateTime, DateInterval and TimeZone. Calendar fields, intervals, zones and
// styled text come from ICU's calendar and date formats, the system's own
// date services here.
#include "runtime.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <sys/time.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace xscript {

namespace {

using Args = std::vector<Arg>;

// The id is filled by time_zone(), which puts a concrete name in place of an empty one, so a
// TimeZone keeps the zone that was current when it was made.
struct TimeZoneObject : NativeObject {
  std::string id;   // an ICU zone identifier
  const char *class_name() const override { return "TimeZone"; }
};

// Script members read this object but do not write it: arithmetic builds a new DateTime through
// date_in().
struct DateTimeObject : NativeObject {
  double seconds = 0;   // since 1970, UTC
  // Kept empty rather than resolved, so the current zone is looked up again at each use.
  std::string zone;     // "" = the current zone
  const char *class_name() const override { return "DateTime"; }
};

// Years, months, days, hours, minutes, seconds, nanoseconds.
struct IntervalObject : NativeObject {
  // The order matters: the kFields tables and the di_part indexes rely on it. Index 6 has no ICU
  // field in those tables and is handled apart, as a fraction of a second.
  int64_t parts[7] = {};
  const char *class_name() const override { return "DateInterval"; }
};

// DateTime.FormatStyles: names for ICU's date and time styles.
struct StylesObject : NativeObject {
  // Holds no state; its class name ties it to the rows of the member table that return the style
  // numbers.
  const char *class_name() const override { return "DateTime.FormatStyles"; }
};

// ICU returns the length, so the text is cut by n and needs no terminator. If the lookup fails,
// the answer is UTC.
std::string current_zone() {
  UChar id[128];
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = ucal_getDefaultTimeZone(id, 128, &err);
  return U_SUCCESS(err) ? utf8_of(std::u16string(reinterpret_cast<const char16_t *>(id), size_t(n))) : "UTC";
}

using Calendar = std::unique_ptr<UCalendar, decltype(&ucal_close)>;
// Opens a Gregorian calendar whatever calendar the locale prefers; the locale still decides how
// weeks are counted. The pointer closes the calendar by itself and is null when ICU reports an
// error.
Calendar calendar(const std::string &zone) {
  std::u16string id = utf16_of(zone.empty() ? current_zone() : zone);
  UErrorCode err = U_ZERO_ERROR;
  UCalendar *cal = ucal_open(reinterpret_cast<const UChar *>(id.c_str()), int32_t(id.size()), uloc_getDefault(),
                             UCAL_GREGORIAN, &err);
  return Calendar(U_SUCCESS(err) ? cal : nullptr, &ucal_close);
}
// A calendar in the DateTime's zone, at its moment.
Calendar calendar_at(const DateTimeObject &d) {
  Calendar cal = calendar(d.zone);
  UErrorCode err = U_ZERO_ERROR;
  // Whole seconds only, rounded down, also before 1970: -0.25 becomes -1, which is 23:59:59, and
  // the remaining 0.75 is what dt_nanosecond reports. Code that needs the fraction takes it from
  // d.seconds.
  ucal_setMillis(cal.get(), std::floor(d.seconds) * 1000, &err);
  return cal;
}

// The one place where a DateTimeObject is made. The zone is stored as given, so callers must check
// it first.
Value date_in(double seconds, std::string zone) {
  auto d = std::make_shared<DateTimeObject>();
  d->seconds = seconds;
  d->zone = std::move(zone);
  return Value::native(std::move(d));
}
// Dereferences without a test, so v must hold a DateTime. Where that is not yet known, use
// date_seconds() or as<>() instead.
const DateTimeObject &date(const Value &v) { return *v.as<DateTimeObject>(); }
// Opens a calendar for each call, so reading six fields opens six. Values are in ICU's numbering,
// where months start at 0.
int field(const Value &v, UCalendarDateFields f) {
  UErrorCode err = U_ZERO_ERROR;
  return ucal_get(calendar_at(date(v)).get(), f, &err);
}

// A zone named by a TimeZone argument; "" for Nil (the current zone).
std::string zone_arg(Interpreter &in, const Args &a, size_t i, const char *what) {
  // A missing argument counts as Nil, which lets callers pass an index beyond the list.
  if (a.size() <= i || a[i].value.kind == Value::Nil) return "";
  const TimeZoneObject *z = a[i].value.as<TimeZoneObject>();
  if (!z) in.fail(std::string("expected a TimeZone for ") + what + ", found " + kind_name(a[i].value));
  return z->id;
}

// The moment of calendar fields in a zone; InvalidArgumentException for a
// field out of its range (month 13, 32 January), as nothing rolls over.
double moment(Interpreter &in, const std::string &zone, const int64_t part[7]) {
  // Same order as part, low and high, since one index serves all four in the range check.
  static const char *const kNames[] = {"year", "month", "day", "hour", "minute", "second", "nanosecond"};
  Calendar cal = calendar(zone);
  UErrorCode err = U_ZERO_ERROR;
  // A new calendar holds the present time; clearing it keeps today's fields out of the result.
  ucal_clear(cal.get());
  // Day 1 is set before the month, because the length of a month depends on the year: for February
  // 2024 the limit is 29, for 2023 it is 28.
  ucal_setDate(cal.get(), int32_t(part[0]), 0, 1, &err);
  // Stays 31 when the month is out of range. The loop below tests the month before the day, so the
  // error then names the month.
  int64_t days = 31;
  if (part[1] >= 1 && part[1] <= 12) {
    ucal_set(cal.get(), UCAL_MONTH, int32_t(part[1] - 1));
    days = ucal_getLimit(cal.get(), UCAL_DATE, UCAL_ACTUAL_MAXIMUM, &err);
  }
  // Checked before ICU computes the moment, because its calendar would otherwise quietly turn 30
  // February into a day in March.
  const int64_t low[7] = {1, 1, 1, 0, 0, 0, 0}, high[7] = {9999, 12, days, 23, 59, 59, 999999999};
  for (int i = 0; i < 7; ++i)
    if (part[i] < low[i] || part[i] > high[i])
      in.raise("InvalidArgumentException", "The " + std::string(kNames[i]) + " " + std::to_string(part[i]) +
                                               " is outside " + std::to_string(low[i]) + " to " + std::to_string(high[i]));
  ucal_setDateTime(cal.get(), int32_t(part[0]), int32_t(part[1] - 1), int32_t(part[2]), int32_t(part[3]),
                   int32_t(part[4]), int32_t(part[5]), &err);
  // ucal_setDateTime does not set the milliseconds. The fraction comes from part[6] instead, added
  // to the result: 500000000 gives 0.5.
  ucal_set(cal.get(), UCAL_MILLISECOND, 0);
  double ms = ucal_getMillis(cal.get(), &err);
  if (U_FAILURE(err)) in.raise("InvalidArgumentException", "The date cannot be represented");
  return ms / 1000 + double(part[6]) / 1e9;
}

// ---- DateTime
Value dt_year(Interpreter &, const Value &v, Args &) { return Value::integer(field(v, UCAL_YEAR)); }
// ICU counts months from 0, so December arrives as 11 and leaves as 12.
Value dt_month(Interpreter &, const Value &v, Args &) { return Value::integer(field(v, UCAL_MONTH) + 1); }
Value dt_day(Interpreter &, const Value &v, Args &) { return Value::integer(field(v, UCAL_DATE)); }
Value dt_hour(Interpreter &, const Value &v, Args &) { return Value::integer(field(v, UCAL_HOUR_OF_DAY)); }
Value dt_minute(Interpreter &, const Value &v, Args &) { return Value::integer(field(v, UCAL_MINUTE)); }
Value dt_second(Interpreter &, const Value &v, Args &) { return Value::integer(field(v, UCAL_SECOND)); }
Value dt_nanosecond(Interpreter &, const Value &v, Args &) {
  double s = date(v).seconds;
  // 10.25 gives 250000000. A fraction just below 1 can round up to 1000000000, which the remainder
  // turns into 0 to stay within nine digits.
  return Value::integer(int64_t(std::llround((s - std::floor(s)) * 1e9)) % 1000000000);
}
// ICU's numbering: 1 is Sunday and 7 is Saturday, in any locale.
Value dt_day_of_week(Interpreter &, const Value &v, Args &) { return Value::integer(field(v, UCAL_DAY_OF_WEEK)); }
Value dt_day_of_year(Interpreter &, const Value &v, Args &) { return Value::integer(field(v, UCAL_DAY_OF_YEAR)); }
// Depends on the locale, which sets the first day of the week and how many days the first week of
// a year needs.
Value dt_week_of_year(Interpreter &, const Value &v, Args &) { return Value::integer(field(v, UCAL_WEEK_OF_YEAR)); }
Value dt_dst(Interpreter &, const Value &v, Args &) {
  UErrorCode err = U_ZERO_ERROR;
  return Value::boolean(ucal_inDaylightTime(calendar_at(date(v)).get(), &err));
}
Value dt_seconds(Interpreter &, const Value &v, Args &) { return Value::real(date(v).seconds); }
Value time_zone(std::string id) {
  auto z = std::make_shared<TimeZoneObject>();
  // Resolves the empty id here, so the TimeZone read from a DateTime without its own zone still
  // has a real identifier.
  z->id = id.empty() ? current_zone() : std::move(id);
  return Value::native(std::move(z));
}
Value dt_time_zone(Interpreter &, const Value &v, Args &) { return time_zone(date(v).zone); }
// Local fields in the DateTime's own zone, padded with zeros, as in 2024-03-05 07:08:09. The
// fraction of a second is left out.
std::string sql_text(const Value &v, bool with_time) {
  char buf[64];
  if (with_time)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", field(v, UCAL_YEAR), field(v, UCAL_MONTH) + 1,
                  field(v, UCAL_DATE), field(v, UCAL_HOUR_OF_DAY), field(v, UCAL_MINUTE), field(v, UCAL_SECOND));
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", field(v, UCAL_YEAR), field(v, UCAL_MONTH) + 1, field(v, UCAL_DATE));
  return buf;
}
Value dt_sql_date_time(Interpreter &, const Value &v, Args &) { return Value::string(sql_text(v, true)); }
Value dt_sql_date(Interpreter &, const Value &v, Args &) { return Value::string(sql_text(v, false)); }
// Text of the moment in an ICU date format: by styles, or by a pattern.
std::string formatted(Interpreter &in, const Value &v, UDateFormatStyle date_style, UDateFormatStyle time_style,
                      const std::u16string *pattern) {
  std::u16string zone = utf16_of(date(v).zone.empty() ? current_zone() : date(v).zone);
  UErrorCode err = U_ZERO_ERROR;
  // ICU takes the time style before the date style, the reverse of this function's parameters.
  // UDAT_PATTERN in both places makes it use the pattern.
  UDateFormat *f = udat_open(pattern ? UDAT_PATTERN : time_style, pattern ? UDAT_PATTERN : date_style, uloc_getDefault(),
                             reinterpret_cast<const UChar *>(zone.c_str()), int32_t(zone.size()),
                             pattern ? reinterpret_cast<const UChar *>(pattern->c_str()) : nullptr,
                             pattern ? int32_t(pattern->size()) : 0, &err);
  // Takes ownership before the check below, so the format is closed on each way out, including a
  // raised exception.
  std::unique_ptr<UDateFormat, decltype(&udat_close)> owner(U_SUCCESS(err) ? f : nullptr, &udat_close);
  if (!owner) in.raise("InvalidArgumentException", "ToString: the format cannot be used");
  UChar buf[256];
  // Text longer than the buffer counts as an ICU error and gives an empty string.
  int32_t n = udat_format(owner.get(), std::floor(date(v).seconds) * 1000, buf, 256, nullptr, &err);
  return U_SUCCESS(err) ? utf8_of(std::u16string(reinterpret_cast<const char16_t *>(buf), size_t(n))) : "";
}
UDateFormatStyle style_arg(Interpreter &in, const Args &a, size_t i) {
  int64_t s = int_arg(in, a, i, "ToString");
  // The accepted values run from -1 (none) through 0 (full) to 3 (short). The test comes before
  // the cast, so ICU gets only styles that exist.
  if (s < UDAT_NONE || s > UDAT_SHORT) in.raise("InvalidArgumentException", "ToString: " + std::to_string(s) + " is not a FormatStyles value");
  return UDateFormatStyle(s);
}
// ToString(), ToString(dateStyle, timeStyle), ToString(format).
Value dt_to_string(Interpreter &in, const Value &v, Args &a) {
  // Runs first, so an object is refused with this message instead of failing as a pattern or a
  // style number.
  for (const Arg &x : a)
    if (x.value.kind == Value::Object) in.fail("ToString with a Locale is not supported by plughost");
  if (a.empty()) return Value::string(sql_text(v, true));
  if (a.size() == 1) {
    std::u16string pattern = utf16_of(in.utf8(string_arg(in, a, 0, "ToString")));
    return Value::string(formatted(in, v, UDAT_NONE, UDAT_NONE, &pattern));
  }
  return Value::string(formatted(in, v, style_arg(in, a, 0), style_arg(in, a, 1), nullptr));
}
// AddInterval and SubtractInterval: calendar arithmetic in the DateTime's zone.
Value moved(const Value &v, const int64_t parts[7], int sign) {
  // Largest unit first, as the order changes the result: 30 January 2023 plus one month and one
  // day goes to 28 February, then 1 March; adding the day first would end on 28 February.
  static const UCalendarDateFields kFields[] = {UCAL_YEAR, UCAL_MONTH, UCAL_DATE, UCAL_HOUR_OF_DAY, UCAL_MINUTE, UCAL_SECOND};
  const DateTimeObject &d = date(v);
  // The calendar works in whole seconds, so fraction and nanoseconds are added afterwards. It may
  // leave the range 0 to 1: 0.75 plus 500000000 nanoseconds is 1.25, which carries into the
  // seconds by plain addition.
  double fraction = d.seconds - std::floor(d.seconds) + sign * double(parts[6]) / 1e9;
  Calendar cal = calendar_at(d);
  UErrorCode err = U_ZERO_ERROR;
  // Days and larger units keep the wall clock time across a daylight saving change, while hours
  // and smaller ones count elapsed time, so one day and 24 hours can differ.
  for (int i = 0; i < 6; ++i)
    if (parts[i]) ucal_add(cal.get(), kFields[i], int32_t(sign * parts[i]), &err);
  return date_in(ucal_getMillis(cal.get(), &err) / 1000 + fraction, d.zone);
}
Value add_interval(Interpreter &in, const Value &v, Args &a, int sign) {
  int64_t parts[7] = {};
  // The loop has no bound of its own: parts has seven slots, so the limit of 7 in the member table
  // must not grow without it.
  for (size_t i = 0; i < a.size(); ++i) parts[i] = int_arg(in, a, i, sign > 0 ? "AddInterval" : "SubtractInterval");
  return moved(v, parts, sign);
}
Value dt_add_interval(Interpreter &in, const Value &v, Args &a) { return add_interval(in, v, a, 1); }
Value dt_subtract_interval(Interpreter &in, const Value &v, Args &a) { return add_interval(in, v, a, -1); }

// ---- DateInterval
template <int I>
Value di_part(Interpreter &, const Value &v, Args &) { return Value::integer(v.as<IntervalObject>()->parts[I]); }
template <int I>
void di_set_part(Interpreter &in, const Value &v, Args &, const Value &x) {
  // Changes the interval in place. The conversion runs first, so a value it refuses leaves the old
  // part as it was.
  v.as<IntervalObject>()->parts[I] = in.coerce(x, Type{Type::Integer}, "DateInterval").i;
}

// ---- TimeZone
const TimeZoneObject &zone(const Value &v) { return *v.as<TimeZoneObject>(); }
Value tz_identifier(Interpreter &, const Value &v, Args &) { return Value::string(zone(v).id); }
Value tz_seconds_from_gmt(Interpreter &, const Value &v, Args &) {
  // The new calendar stands at the present moment, so the offset is today's and can change with
  // the season.
  Calendar cal = calendar(zone(v).id);
  UErrorCode err = U_ZERO_ERROR;
  // Both offsets are in milliseconds: 3600000 for the zone plus 3600000 for daylight saving gives
  // 7200.
  return Value::integer((ucal_get(cal.get(), UCAL_ZONE_OFFSET, &err) + ucal_get(cal.get(), UCAL_DST_OFFSET, &err)) / 1000);
}
Value tz_abbreviation(Interpreter &in, const Value &v, Args &) {
  std::u16string pattern = u"z";
  // Formats the present moment, because the short name of a zone can differ between standard and
  // daylight saving time.
  return Value::string(formatted(in, date_in(now_seconds(), zone(v).id), UDAT_NONE, UDAT_NONE, &pattern));
}

// ---- DateTime.FormatStyles
template <int S>
Value style(Interpreter &, const Value &, Args &) { return Value::integer(S); }

}  // namespace

// The system's wall clock with microseconds as the fraction; it can jump when the clock is set, so
// it is not a measure of elapsed time.
double now_seconds() {
  struct timeval tv;
  ::gettimeofday(&tv, nullptr);
  return double(tv.tv_sec) + tv.tv_usec / 1e6;
}

Value date_time(double seconds) { return date_in(seconds, ""); }

// Doubles as a type test: for any other value it returns false and leaves seconds untouched.
bool date_seconds(const Value &v, double &seconds) {
  const DateTimeObject *d = v.as<DateTimeObject>();
  if (d) seconds = d->seconds;
  return d != nullptr;
}

// Member names are in lower case. The last column is the setter, which only the DateInterval rows
// have; the other members are read-only. The two numbers are the fewest and most arguments.
const MemberEntry kDateTimeMembers[] = {
    {"DateTime", "year", 0, 0, dt_year, nullptr},
    {"DateTime", "month", 0, 0, dt_month, nullptr},
    {"DateTime", "day", 0, 0, dt_day, nullptr},
    {"DateTime", "hour", 0, 0, dt_hour, nullptr},
    {"DateTime", "minute", 0, 0, dt_minute, nullptr},
    {"DateTime", "second", 0, 0, dt_second, nullptr},
    {"DateTime", "nanosecond", 0, 0, dt_nanosecond, nullptr},
    {"DateTime", "dayofweek", 0, 0, dt_day_of_week, nullptr},
    {"DateTime", "dayofyear", 0, 0, dt_day_of_year, nullptr},
    {"DateTime", "weekofyear", 0, 0, dt_week_of_year, nullptr},
    {"DateTime", "isdaylightsavingstime", 0, 0, dt_dst, nullptr},
    {"DateTime", "secondsfrom1970", 0, 0, dt_seconds, nullptr},
    {"DateTime", "sqldatetime", 0, 0, dt_sql_date_time, nullptr},
    {"DateTime", "sqldate", 0, 0, dt_sql_date, nullptr},
    {"DateTime", "timezone", 0, 0, dt_time_zone, nullptr},
    {"DateTime", "tostring", 0, 3, dt_to_string, nullptr},
    {"DateTime", "addinterval", 0, 7, dt_add_interval, nullptr},
    {"DateTime", "subtractinterval", 0, 7, dt_subtract_interval, nullptr},

    {"DateInterval", "years", 0, 0, di_part<0>, di_set_part<0>},
    {"DateInterval", "months", 0, 0, di_part<1>, di_set_part<1>},
    {"DateInterval", "days", 0, 0, di_part<2>, di_set_part<2>},
    {"DateInterval", "hours", 0, 0, di_part<3>, di_set_part<3>},
    {"DateInterval", "minutes", 0, 0, di_part<4>, di_set_part<4>},
    {"DateInterval", "seconds", 0, 0, di_part<5>, di_set_part<5>},
    {"DateInterval", "nanoseconds", 0, 0, di_part<6>, di_set_part<6>},

    {"TimeZone", "identifier", 0, 0, tz_identifier, nullptr},
    {"TimeZone", "abbreviation", 0, 0, tz_abbreviation, nullptr},
    {"TimeZone", "secondsfromgmt", 0, 0, tz_seconds_from_gmt, nullptr},

    {"DateTime.FormatStyles", "full", 0, 0, style<UDAT_FULL>, nullptr},
    {"DateTime.FormatStyles", "long", 0, 0, style<UDAT_LONG>, nullptr},
    {"DateTime.FormatStyles", "medium", 0, 0, style<UDAT_MEDIUM>, nullptr},
    {"DateTime.FormatStyles", "short", 0, 0, style<UDAT_SHORT>, nullptr},
    {"DateTime.FormatStyles", "none", 0, 0, style<UDAT_NONE>, nullptr},
};
// Computed from the array, so a new row is counted without a change here.
const size_t kDateTimeMemberCount = sizeof kDateTimeMembers / sizeof kDateTimeMembers[0];

// Returns false, with result untouched, for a class that is not one of the three handled here.
// Class names match in any case.
bool datetime_new(Interpreter &in, const std::string &cls, Args &args, Value &result) {
  std::string key = lowercase_ascii(cls);
  if (key == "datetime") {
    expect_args(in, "New DateTime", args, 1, 8);
    double s;
    // s is set only if the argument is a DateTime. The copy takes the stored zone as it is, so an
    // empty one goes on meaning the current zone.
    if (args.size() == 1 && date_seconds(args[0].value, s)) {  // a copy
      result = date_in(s, date(args[0].value).zone);
      return true;
    }
    // One or two arguments are never calendar fields: New DateTime(2024) is 2024 seconds after the
    // start of 1970, 00:33:44 UTC. Fields need at least year, month and day.
    if (args.size() <= 2) {  // (secondsFrom1970, timeZone = Nil)
      result = date_in(double_arg(in, args, 0, "New DateTime"), zone_arg(in, args, 1, "New DateTime"));
      return true;
    }
    int64_t part[7] = {0, 1, 1, 0, 0, 0, 0};
    // Stops at seven, since the eighth argument is the zone and not a number. Time fields not
    // given stay 0.
    for (size_t i = 0; i < args.size() && i < 7; ++i) part[i] = int_arg(in, args, i, "New DateTime");
    std::string zone = zone_arg(in, args, 7, "New DateTime");
    // The same zone computes the moment and is stored, so the fields read back as they were given.
    result = date_in(moment(in, zone, part), zone);
    return true;
  }
  if (key == "dateinterval") {
    expect_args(in, "New DateInterval", args, 0, 7);
    auto d = std::make_shared<IntervalObject>();
    // expect_args has limited the count to the seven slots. Parts are stored as given, so negative
    // values and 90 minutes are allowed and not carried over.
    for (size_t i = 0; i < args.size(); ++i) d->parts[i] = int_arg(in, args, i, "New DateInterval");
    result = Value::native(std::move(d));
    return true;
  }
  if (key == "timezone") {  // an identifier or abbreviation, or seconds from GMT
    expect_args(in, "New TimeZone", args, 1, 1);
    const Value &name = args[0].value;
    if (name.is_number()) {
      int64_t seconds = int_arg(in, args, 0, "New TimeZone");
      char id[32];
      // The sign is written apart and the digits come from the absolute value: -12600 gives 3
      // hours and 1800 / 60 = 30 minutes, so GMT-03:30. Seconds short of a full minute are
      // dropped.
      std::snprintf(id, sizeof id, "GMT%c%02lld:%02lld", seconds < 0 ? '-' : '+', (long long)(std::llabs(seconds) / 3600),
                    (long long)(std::llabs(seconds) % 3600 / 60));
      result = time_zone(seconds ? id : "GMT");
      return true;
    }
    std::string id = in.utf8(string_arg(in, args, 0, "New TimeZone"));
    std::u16string wide = utf16_of(id);
    UChar canonical[128];
    UBool system = false;
    UErrorCode err = U_ZERO_ERROR;
    // Used only to learn whether ICU knows the name. The canonical form is not kept, so Identifier
    // returns what the script passed.
    ucal_getCanonicalTimeZoneID(reinterpret_cast<const UChar *>(wide.c_str()), int32_t(wide.size()), canonical, 128,
                                &system, &err);
    // An empty name needs its own test, because time_zone() would take it as the current zone.
    if (U_FAILURE(err) || id.empty()) in.raise("InvalidArgumentException", "'" + id + "' is not a time zone");
    result = time_zone(id);
    return true;
  }
  return false;
}

// Like datetime_new, returns false without touching result when module and name match nothing
// here.
bool datetime_module_get(Interpreter &in, const std::string &module, const std::string &name, Args &args,
                         Value &result) {
  std::string mod = lowercase_ascii(module), key = lowercase_ascii(name);
  if (mod == "datetime" && key == "now") {
    expect_args(in, "DateTime.Now", args, 0, 0);
    result = date_time(now_seconds());
    return true;
  }
  if (mod == "datetime" && key == "formatstyles") {
    expect_args(in, "DateTime.FormatStyles", args, 0, 0);
    result = Value::native(std::make_shared<StylesObject>());
    return true;
  }
  if (mod == "datetime" && key == "fromstring") {  // SQLDate or SQLDateTime text
    expect_args(in, "DateTime.FromString", args, 1, 3);
    // Nil is let through so that a script can leave out the Locale and still pass a zone as the
    // third argument.
    if (args.size() > 1 && args[1].value.kind != Value::Nil) in.fail("FromString with a Locale is not supported by plughost");
    std::string text = in.utf8(string_arg(in, args, 0, "DateTime.FromString"));
    int64_t part[7] = {0, 1, 1, 0, 0, 0, 0};
    long long y, mo, d, h = 0, mi = 0, s = 0;
    // %n stores how many characters were read and does not add to n. A bare date such as
    // 2024-03-05 gives n = 3 and used = 10; with a time, the second %n overwrites used with 19.
    int used = 0, n = std::sscanf(text.c_str(), "%4lld-%2lld-%2lld%n %2lld:%2lld:%2lld%n", &y, &mo, &d, &used, &h, &mi, &s, &used);
    // Exactly a date or a date with full time passes: a time without seconds gives n = 5, and
    // trailing text makes used shorter than the string. With fewer than three fields, y, mo and d
    // may be unset, so this must come before they are read.
    if ((n != 3 && n != 6) || size_t(used) != text.size())
      in.raise("InvalidArgumentException", "'" + text + "' is not a date in SQLDate or SQLDateTime form");
    const long long values[] = {y, mo, d, h, mi, s};
    for (int i = 0; i < 6; ++i) part[i] = values[i];
    std::string zone = zone_arg(in, args, 2, "DateTime.FromString");
    // moment() checks the ranges, so 2023-02-30 matches the form above but is still refused.
    result = date_in(moment(in, zone, part), zone);
    return true;
  }
  if (mod == "timezone" && key == "current") {
    expect_args(in, "TimeZone.Current", args, 0, 0);
    result = time_zone("");
    return true;
  }
  return false;
}

// DateTime + DateInterval, DateTime - DateInterval, DateTime - DateTime.
bool date_operator(Interpreter &, Op op, const Value &l, const Value &r, Value &result) {
  // The DateTime must be on the left; an interval plus a DateTime returns false here.
  if (!l.as<DateTimeObject>() || (op != Op::Add && op != Op::Subtract)) return false;
  if (const IntervalObject *i = r.as<IntervalObject>()) {
    result = moved(l, i->parts, op == Op::Add ? 1 : -1);
    return true;
  }
  if (op != Op::Subtract || !r.as<DateTimeObject>()) return false;
  static const UCalendarDateFields kFields[] = {UCAL_YEAR, UCAL_MONTH, UCAL_DATE, UCAL_HOUR_OF_DAY, UCAL_MINUTE, UCAL_SECOND};
  auto d = std::make_shared<IntervalObject>();
  // Starts at the right operand, in its zone, and is moved toward the left one.
  Calendar cal = calendar_at(date(r));
  UErrorCode err = U_ZERO_ERROR;
  double target = std::floor(date(l).seconds) * 1000;
  // Each call also advances the calendar by the difference it returns, so the next, smaller unit
  // measures just the rest: 15 January to 20 March gives 2 months, then 5 days. All parts are
  // negative or zero when the left date is earlier.
  for (int i = 0; i < 6; ++i) d->parts[i] = ucal_getFieldDifference(cal.get(), target, kFields[i], &err);
  // May have the opposite sign to the seconds: 10.25 minus 8.75 gives 2 seconds and -500000000
  // nanoseconds, together 1.5. Adding the interval back with moved() sums both parts again.
  double fraction = (date(l).seconds - std::floor(date(l).seconds)) - (date(r).seconds - std::floor(date(r).seconds));
  d->parts[6] = int64_t(std::llround(fraction * 1e9));
  result = Value::native(std::move(d));
  return true;
}

}  // namespace xscript
