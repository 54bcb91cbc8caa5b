/*
 * Turns a folder of .txt prose files into a map by class name and checks that map against the
 * registered classes. Loading files member entries under a normalised declaration, and both the
 * lookup and the check build the same key from a member's record text, so case and spacing may
 * differ between the two. Repeated entries are not printed while reading; they stay with their
 * class until the check turns them into report lines.
 */
#include "descriptions.h"

#include "reference.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>

namespace descriptions {
namespace {

// Dropping '\r' lets files with CRLF line ends read alike, and a line of blanks becomes empty,
// which is how later code recognises a blank line.
std::string trim_end(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
  return s;
}

// Leading and trailing blank lines dropped.
void tidy(Text &t) {
  while (!t.lines.empty() && t.lines.back().empty()) t.lines.pop_back();
  auto first = std::find_if(t.lines.begin(), t.lines.end(), [](const std::string &l) { return !l.empty(); });
  t.lines.erase(t.lines.begin(), first);
}

// `current` is the text being filled: the overview until the first "@ " line, then that member's
// entry. A file that cannot be opened gives an empty ClassText.
ClassText read_file(const std::string &path) {
  ClassText out;
  std::ifstream in(path);
  Text *current = &out.overview;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = trim_end(line);
    // Skipped rather than stored as blank, so it does not end a paragraph. An indented '#' is kept
    // as code.
    if (!line.empty() && line[0] == '#') continue;
    // "wraps:" before the overview.
    if (current == &out.overview && out.overview.lines.empty() && line.rfind("wraps:", 0) == 0) {
      out.wraps = line.substr(6);
      // With nothing after the colon the search gives npos; std::min turns that into the length,
      // leaving `wraps` empty.
      out.wraps.erase(0, std::min(out.wraps.size(), out.wraps.find_first_not_of(' ')));
      continue;
    }
    if (line.rfind("@ ", 0) == 0) {
      std::string declaration = line.substr(2);
      // trim_end has reduced a bare "@ " to "@", so a declaration here has at least one character
      // that is not a space.
      declaration.erase(0, declaration.find_first_not_of(' '));
      std::string key = member_key(declaration);
      if (out.members.count(key))
        out.errors.push_back("line " + std::to_string(number) + ": a second entry for `" + declaration + "`");
      out.declared.push_back(declaration);
      current = &out.members[key];
      // A second entry replaces the first one's text, while `declared` holds both.
      current->lines.clear();
      continue;
    }
    current->lines.push_back(line);
  }
  tidy(out.overview);
  for (auto &m : out.members) tidy(m.second);
  return out;
}

}  // namespace

bool Text::empty() const {
  return std::all_of(lines.begin(), lines.end(), [](const std::string &l) { return l.empty(); });
}

std::string member_key(const std::string &declaration) {
  std::string out;
  for (char c : declaration) {
    if (c == ' ' || c == '\t') {
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  // "NAME=&hF400" and "NAME = &hF400", "x as integer=0" and "x as integer = 0" alike.
  std::string spaced;
  // The first pass left single spaces, so looking one character either way is enough: "NAME  =
  // &hF400" becomes "name = &hf400", then "name=&hf400".
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == ' ' && ((i + 1 < out.size() && out[i + 1] == '=') || (i > 0 && out[i - 1] == '='))) continue;
    spaced += out[i];
  }
  return spaced;
}

Library load(const std::string &folder) {
  Library out;
  DIR *d = opendir(folder.c_str());
  if (!d) return out;
  while (dirent *e = readdir(d)) {
    std::string name = e->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0)
      out[name.substr(0, name.size() - 4)] = read_file(folder + "/" + name);
  }
  closedir(d);
  return out;
}

// The pointer leads into `library` and is good only while that entry stays in place.
const Text *find(const Library &library, const xhost::ClassInfo &owner, const xhost::Member &m) {
  auto c = library.find(owner.name);
  if (c == library.end()) return nullptr;
  auto t = c->second.members.find(member_key(m.text));
  return t == c->second.members.end() ? nullptr : &t->second;
}

std::string first_sentence(const Text &overview) {
  std::string text;
  for (const std::string &l : overview.lines) {
    if (l.empty() || l.rfind("    ", 0) == 0) break;  // the first paragraph only
    text += (text.empty() ? "" : " ") + l;
  }
  // A full stop followed by a space or the end; "e.g." and "i.e." do not end one.
  for (size_t i = text.find('.'); i != std::string::npos; i = text.find('.', i + 1)) {
    // Passes over the stop in "3.5" and the first one in "e.g.".
    if (i + 1 < text.size() && text[i + 1] != ' ') continue;
    // `i` is at the last stop of the abbreviation, so the four characters start at i - 3; the test
    // on `i` keeps that from wrapping below zero.
    if (i >= 3 && (text.compare(i - 3, 4, "e.g.") == 0 || text.compare(i - 3, 4, "i.e.") == 0)) continue;
    return text.substr(0, i + 1);
  }
  return text;
}

std::vector<std::string> problems(const Library &library, const std::vector<const xhost::ClassInfo *> &classes,
                                  const std::string &folder) {
  std::vector<std::string> out;
  std::set<std::string> registered;
  for (const xhost::ClassInfo *c : classes) {
    registered.insert(c->name);
    auto found = library.find(c->name);
    if (found == library.end()) {
      out.push_back(c->name + ": no descriptions, " + folder + "/" + c->name + ".txt is missing");
      continue;
    }
    const ClassText &t = found->second;
    for (const std::string &e : t.errors) out.push_back(c->name + ": " + e);
    if (t.wraps.empty()) out.push_back(c->name + ": no \"wraps:\" line naming the class it wraps");
    if (t.overview.empty()) out.push_back(c->name + ": no overview");
    std::set<std::string> keys;
    for (const xhost::Member &m : c->members) {
      // A member the IDE hides needs no description, but may have one.
      std::string key = member_key(m.text);
      // Recorded before the hidden check, so that a description of a hidden member is not reported
      // as undeclared below.
      keys.insert(key);
      if (reference::hidden(m)) continue;
      auto d = t.members.find(key);
      if (d == t.members.end()) out.push_back(c->name + ": member `" + m.text + "` has no description");
      else if (d->second.empty()) out.push_back(c->name + ": the description of `" + m.text + "` is empty");
    }
    for (const std::string &declared : t.declared)
      if (!keys.count(member_key(declared)))
        out.push_back(c->name + ": `" + declared + "` is described but " + c->name + " declares no such member");
  }
  for (auto &entry : library)
    if (!registered.count(entry.first))
      out.push_back(entry.first + ": " + folder + "/" + entry.first + ".txt describes a class that is not registered");
  return out;
}

}  // namespace descriptions
