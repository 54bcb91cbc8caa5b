// DateTime, DateInterval and TimeZone: calendar fields, intervals, zones, styled text;
// impossible dates raise InvalidArgumentException.
Var d As New DateTime(2019, 12, 30, 13, 5, 9)
Print d.SQLDateTime + " " + Str(d.DayOfWeek) + " " + Str(d.DayOfYear) + " " + Str(d.WeekOfYear)
Var later As DateTime = d.AddInterval(0, 2, 1)
Print later.SQLDateTime
Print d.SubtractInterval(1).SQLDate
Var i As New DateInterval(0, 0, 0, 1, 30)
Var plus As DateTime = d + i
Var minus As DateTime = d - i
Print plus.SQLDateTime + " " + minus.SQLDateTime
Var gap As DateInterval = later - d
Print Str(gap.Years) + " " + Str(gap.Months) + " " + Str(gap.Days) + " " + Str(gap.Hours)
Print DateTime.FromString("2020-02-29 10:11:12").SQLDateTime
Print DateTime.FromString("2020-02-29").SQLDateTime
Try
  Var bad As New DateTime(2019, 13, 1)
Catch e As InvalidArgumentException
  Print "InvalidArgumentException: " + e.Message
End Try
Try
  Var bad As New DateTime(2019, 1, 32)
Catch e As InvalidArgumentException
  Print "InvalidArgumentException: " + e.Message
End Try
Try
  Var bad As New DateTime(2019, 2, 29)
Catch e As InvalidArgumentException
  Print "InvalidArgumentException: " + e.Message
End Try
Var utc As New TimeZone("UTC")
Var u As New DateTime(0, utc)
Print u.SQLDateTime + " " + u.Timezone.Identifier + " " + Str(utc.SecondsFromGMT) + " " + utc.Abbreviation
Var ny As New DateTime(2020, 7, 4, 12, 0, 0, 0, New TimeZone("America/New_York"))
Print Format(ny.SecondsFrom1970, "0") + " " + Str(ny.IsDaylightSavingsTime)
Print ny.ToString(DateTime.FormatStyles.Medium, DateTime.FormatStyles.None)
Print ny.ToString(DateTime.FormatStyles.Long, DateTime.FormatStyles.Short)
Print ny.ToString("yyyy/MM/dd HH:mm")
Print ny.ToString
Var v As Variant = ny
Print v.DateTimeValue.SQLDate + " " + Str(v.Type)
