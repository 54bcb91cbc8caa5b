// plughost list: every class the plug-ins register, as a developer meets it
// in the IDE, after checking the records.
#include "commands.h"

#include "xhost/host.h"

#include <cstdio>
#include <iostream>
#include <sstream>

namespace {
using xhost::ClassInfo;
using xhost::Member;
using xhost::MemberKind;

std::string hex(uint32_t v) {
  std::ostringstream s;
  s << "0x" << std::hex << v;
  return s.str();
}

std::string file_name(const std::string &path) { return path.substr(path.find_last_of('/') + 1); }

// One member line: declaration, flags and what the host does with it.
std::string member_line(const Member &m) {
  std::string line = "    " + m.text + "    flags " + hex(m.flags);
  bool property = m.kind == MemberKind::Property || m.kind == MemberKind::SharedProperty;
  if (property && m.direct_field()) line += ", direct field at offset " + std::to_string(m.param);
  else if (property && !m.setter) line += ", read-only";
  if (!property && m.setter) line += ", assignable";
  for (auto &a : m.attributes) {
    line += std::string(", attribute ") + (a.name ? a.name : "");
    if (a.value && *a.value) line += std::string("=\"") + a.value + "\"";
  }
  return line;
}

void print_class(const ClassInfo &c, std::ostream &out) {
  out << "class " << c.name << "    (" << file_name(c.plugin) << ")\n";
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
}  // namespace

int list_command(const std::vector<std::string> &args) {
  if (args.empty()) {
    std::fprintf(stderr, "usage: plughost list PLUGIN.so ...\n");
    return 64;
  }
  xhost::Host &host = xhost::Host::start();
  try {
    for (auto &path : args) host.load(path);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "plughost: %s\n", e.what());
    return 2;
  }
  for (const ClassInfo *c : host.classes())
    if (!c->builtin && c->record) print_class(*c, std::cout);
  std::cout.flush();
  for (auto &e : host.record_errors()) std::fprintf(stderr, "plughost: broken record: %s\n", e.c_str());
  return host.record_errors().empty() ? 0 : 1;
}
