// The prose of the reference: one file per registered class,
// tools/descriptions/<ClassName>.txt, holding the class the Xojo class wraps
// ("wraps: NSBundle"), an overview with an example, and one entry per member
// the class declares, headed by "@ " and the member's declaration as its
// record writes it.
#pragma once

#include "xhost/host.h"

#include <map>
#include <string>
#include <vector>

namespace descriptions {

// Prose and code as the file holds them: code lines are those indented by
// four spaces; a blank line ends a paragraph.
struct Text {
  std::vector<std::string> lines;
  bool empty() const;
};

struct ClassText {
  std::string wraps;
  Text overview;
  std::map<std::string, Text> members;  // by member_key of the declaration
  std::vector<std::string> declared;     // the "@ " lines in file order, as written
  std::vector<std::string> errors;       // lines the reader could not place
};

// Classes by name; a folder that does not exist gives none.
using Library = std::map<std::string, ClassText>;

Library load(const std::string &folder);

// The key of a member's declaration: its record text with runs of spaces
// made one, none around "=", and letters in lower case (Xojo names ignore
// case).
std::string member_key(const std::string &declaration);

// The description of a member, or null.
const Text *find(const Library &library, const xhost::ClassInfo &owner, const xhost::Member &m);

// The overview's first sentence, for the index.
std::string first_sentence(const Text &overview);

// Every registered class and member without a description, and every
// description of a class or member that is not registered, one line each.
std::vector<std::string> problems(const Library &library, const std::vector<const xhost::ClassInfo *> &classes,
                                  const std::string &folder);

}  // namespace descriptions
