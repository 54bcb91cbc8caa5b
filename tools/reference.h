// The classes a host has registered, described as the IDE and the language
// reference show them: one Xojo declaration per line, grouped by kind, with
// the members each superclass hands down. `plughost list` prints it and
// `plughost doc` renders it as HTML.
#pragma once

#include "descriptions.h"
#include "xhost/host.h"

#include <string>
#include <vector>

namespace reference {

// One declaration line, such as "Function copy() As NSUUIDZRV" or
// "Property UUIDString As String  // read-only".
struct Line {
  std::string text;
  const xhost::Member *member;
};

// Members of one kind, in the order the IDE shows them.
struct Group {
  const char *title;  // "Properties", "Methods", ...
  std::vector<Line> lines;
};

// The visible members one class declares itself.
struct Members {
  const xhost::ClassInfo *owner;
  std::vector<Group> groups;  // only groups with lines
  size_t count;               // members, each counted once however many lines it has
};

struct ClassReference {
  const xhost::ClassInfo *cls;
  std::string super_name;          // empty without a superclass
  Members own;
  // Nearest superclass first; registered classes only. A member that a
  // nearer class declares again (a constructor, an override) is left out.
  std::vector<Members> inherited;
};

// Classes registered from plug-in records, in registration order.
std::vector<const xhost::ClassInfo *> plugin_classes(const xhost::Host &host);

ClassReference describe(const xhost::Host &host, const xhost::ClassInfo &c);

// A type as the reference writes it: "String", "FolderItem", "NSUUIDZRV()".
std::string type_name(const xhost::Host &host, const std::string &type);

// Members the IDE does not show: the hidden flag or a "Hidden" attribute.
bool hidden(const xhost::Member &m);

// The plug-in file a class comes from ("Tessik.so").
std::string plugin_file(const xhost::ClassInfo &c);

struct TextOptions {
  bool inherited = false;                                // each inherited member, not one line per superclass
  const descriptions::Library *descriptions = nullptr;  // prose under each member when set
};

// The whole class as Xojo text, "Class ... End Class": its own members, and
// for each superclass one line, "// inherits 30 members from NSCoderZRV",
// or with options.inherited the members themselves.
std::string class_text(const ClassReference &r, const TextOptions &options = {});

}  // namespace reference
