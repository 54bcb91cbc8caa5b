// plughost list: every class the plug-ins register, as a developer meets it
// in the IDE (or, with --records, as the records hold it), after checking
// the records. plughost descriptions: checks that the prose of the
// reference describes every member and nothing else.
#include "commands.h"
#include "reference.h"

#include "xhost/host.h"

#include <cstdio>
#include <iostream>
#include <sstream>

namespace {
using xhost::ClassInfo;
using xhost::Member;
using xhost::MemberKind;

// Digits come out in lower case and unpadded, so 128 gives "0x80" and zero gives "0x0".
std::string hex(uint32_t v) {
  std::ostringstream s;
  s << "0x" << std::hex << v;
  return s.str();
}

// Hands back the exit status so that the caller can write "return list_usage()". A bad command
// line gives 64, apart from 1 for broken records and 2 for a plug-in that does not load.
int list_usage() {
  std::fprintf(stderr,
               "usage: plughost list [--records | --inherited] [--describe] [--descriptions DIR] PLUGIN.so ...\n");
  return 64;
}

int descriptions_usage() {
  std::fprintf(stderr, "usage: plughost descriptions [--descriptions DIR] PLUGIN.so ...\n");
  return 64;
}

// One member line: declaration, flags and what the host does with it.
std::string member_line(const Member &m) {
  std::string line = "    " + m.text + "    flags " + hex(m.flags);
  bool property = m.kind == MemberKind::Property || m.kind == MemberKind::SharedProperty;
  // m.param is read as an offset only for a direct field. That test comes first, so a direct field
  // without a setter is not called read-only.
  if (property && m.direct_field()) line += ", direct field at offset " + std::to_string(m.param);
  else if (property && !m.setter) line += ", read-only";
  // A setter on a method means that it takes an assignment, as in d.integerForKey("k") = 5. On a
  // property it is the usual case and goes unmentioned.
  if (!property && m.setter) line += ", assignable";
  for (auto &a : m.attributes) {
    // Name and value are tested for null because a std::string must not be built from a null
    // pointer. An empty value leaves the name alone, without "=".
    line += std::string(", attribute ") + (a.name ? a.name : "");
    if (a.value && *a.value) line += std::string("=\"") + a.value + "\"";
  }
  return line;
}

void print_record(const ClassInfo &c, std::ostream &out) {
  out << "class " << c.name << "    (" << reference::plugin_file(c) << ")\n";
  // A record whose superclass is not registered still shows the name it gives.
  const char *named = c.record && c.record->superName ? c.record->superName : nullptr;
  out << "  superclass: " << (c.super ? c.super->name : named ? std::string(named) + " (not registered)" : "none")
      << "\n";
  if (c.record)
    out << "  flags " << hex(c.record->mFlags) << ", record version " << c.record->version << "\n";
  out << "  instance data: " << c.data_size << " bytes at offset " << c.data_offset << "\n";
  struct Section {
    MemberKind kind;
    const char *title;
  } sections[] = {
      {MemberKind::Property, "properties"},        {MemberKind::Method, "methods"},
      {MemberKind::Event, "events"},               {MemberKind::Constant, "constants"},
      {MemberKind::SharedProperty, "shared properties"}, {MemberKind::SharedMethod, "shared methods"},
  };
  // Walks the members once per kind, so each section keeps their order in c.members. Hidden
  // members are printed too, since nothing here asks hidden().
  for (auto &s : sections) {
    bool any = false;
    for (auto &m : c.members) {
      if (m.kind != s.kind) continue;
      if (!any) out << "  " << s.title << ":\n";
      any = true;
      out << (s.kind == MemberKind::Event || s.kind == MemberKind::Constant ? "    " + m.text : member_line(m)) << "\n";
    }
  }
  out << "\n";
}

// The IDE form, with a comment naming the plug-in before its first class.
void print_classes(const xhost::Host &host, const reference::TextOptions &options, std::ostream &out) {
  std::string plugin;
  for (const ClassInfo *c : reference::plugin_classes(host)) {
    // Compares with the class just before, so a plug-in is named once as long as the host lists
    // its classes together.
    if (c->plugin != plugin) {
      plugin = c->plugin;
      out << "// " << reference::plugin_file(*c) << "\n\n";
    }
    out << reference::class_text(reference::describe(host, *c), options) << "\n";
  }
}
}  // namespace

// Loads in the order given and stops at the first plug-in that throws; nothing here unloads those
// before it. The message is printed here, so on null the caller only has to return 2.
xhost::Host *start_with_plugins(const std::vector<std::string> &plugins) {
  xhost::Host &host = xhost::Host::start();
  try {
    for (auto &path : plugins) host.load(path);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "plughost: %s\n", e.what());
    return nullptr;
  }
  return &host;
}

int list_command(const std::vector<std::string> &args, const std::string &descriptions_dir) {
  bool records = false, describe = false;
  reference::TextOptions options;
  std::string folder = descriptions_dir;
  std::vector<std::string> plugins;
  // "--descriptions" also consumes the next argument by moving i on, and turns the prose on by
  // itself. As the last argument it has no folder to take, falls through to the "--" test and
  // gives the usage.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a == "--records") records = true;
    else if (a == "--inherited") options.inherited = true;
    else if (a == "--describe") describe = true;
    else if (a == "--descriptions" && i + 1 < args.size()) folder = args[++i], describe = true;
    else if (a.rfind("--", 0) == 0) return list_usage();
    else plugins.push_back(a);
  }
  if (plugins.empty()) return list_usage();
  xhost::Host *started = start_with_plugins(plugins);
  if (!started) return 2;
  xhost::Host &host = *started;
  // Declared outside the if because options keeps a pointer to it, which print_classes follows
  // later.
  descriptions::Library library;
  if (describe) library = descriptions::load(folder), options.descriptions = &library;
  if (records) {
    for (const ClassInfo *c : reference::plugin_classes(host)) print_record(*c, std::cout);
  } else {
    print_classes(host, options, std::cout);
  }
  // Empties the buffered listing first, so that the errors on stderr come after it when both go to
  // one terminal.
  std::cout.flush();
  for (auto &e : host.record_errors()) std::fprintf(stderr, "plughost: broken record: %s\n", e.c_str());
  // Broken records do not stop the listing; they only turn the exit status from 0 to 1.
  return host.record_errors().empty() ? 0 : 1;
}

int descriptions_command(const std::vector<std::string> &args, const std::string &descriptions_dir) {
  std::string folder = descriptions_dir;
  std::vector<std::string> plugins;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--descriptions" && i + 1 < args.size()) folder = args[++i];
    else if (args[i].rfind("--", 0) == 0) return descriptions_usage();
    else plugins.push_back(args[i]);
  }
  if (plugins.empty()) return descriptions_usage();
  xhost::Host *started = start_with_plugins(plugins);
  if (!started) return 2;
  // Each problem found becomes one line on stdout, and a single one is enough for exit status 1.
  std::vector<std::string> found =
      descriptions::problems(descriptions::load(folder), reference::plugin_classes(*started), folder);
  for (const std::string &p : found) std::printf("%s\n", p.c_str());
  if (!found.empty()) std::printf("%zu descriptions missing or astray\n", found.size());
  return found.empty() ? 0 : 1;
}
