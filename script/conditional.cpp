// #If, #ElseIf, #Else and #EndIf over the tokens, on the targets of the
// machine the runner runs on; #Pragma lines are dropped.
#include "conditional.h"

#include <algorithm>
#include <map>

namespace xscript {

namespace {

// What #If tests: the machine the runner runs on.
const std::map<std::string, bool> kTargets = {
    {"targetlinux", true},    {"targetmacos", false},  {"targetwindows", false}, {"targetdesktop", false},
    {"targetconsole", true},  {"targetweb", false},    {"targetmobile", false},  {"targetios", false},
    {"targetandroid", false}, {"target64bit", true},   {"target32bit", false},   {"debugbuild", true},
#if defined(__aarch64__) || defined(__arm__)
    {"targetarm", true},      {"targetx86", false},
#else
    {"targetarm", false},     {"targetx86", true},
#endif
    {"targetmachineos", false}, {"targetcocoa", false}, {"targetunix", true}, {"true", true}, {"false", false}};

// Drops the lines that #If leaves out and the #Pragma lines.
class Conditional {
 public:
  // Holds a reference, so the tokens must outlive this object; apply_conditionals uses it within
  // one expression.
  explicit Conditional(const std::vector<Token> &toks) : toks_(toks) {}
  std::vector<Token> run() {
    std::vector<Token> out;
    // parent_on says whether the lines around the #If are kept, taken whether a condition of this
    // #If has held so far, and on whether the current branch is kept.
    struct Branch { bool parent_on, taken, on; int line; };
    std::vector<Branch> open;
    bool on = true;
    while (pos_ < toks_.size()) {
      const Token &t = toks_[pos_];
      if (t.kind == Tok::End) break;
      // A '#' counts as a directive just at the start of a line, so one further along stays an
      // ordinary token.
      bool directive = t.kind == Tok::Symbol && t.text == "#" && (pos_ == 0 || toks_[pos_ - 1].kind == Tok::LineEnd);
      if (!directive) {
        size_t end = line_end();
        if (on) out.insert(out.end(), toks_.begin() + long(pos_), toks_.begin() + long(end));
        pos_ = end;
        continue;
      }
      int ln = t.line;
      ++pos_;
      std::string word = pos_ < toks_.size() && toks_[pos_].kind == Tok::Name ? toks_[pos_].lower : "";
      ++pos_;
      if (word == "if") {
        // Evaluated even inside a branch left out, so an unknown target fails there too.
        bool c = condition(ln);
        expect_then(ln);
        open.push_back({on, c, on && c, ln});
        on = open.back().on;
      } else if (word == "elseif") {
        if (open.empty()) throw ScriptError(ln, "'#ElseIf' without '#If'");
        bool c = condition(ln);
        expect_then(ln);
        Branch &b = open.back();
        // With TargetWindows false and TargetLinux true, '#If TargetWindows' gives on = false,
        // '#ElseIf TargetLinux' turns on and taken to true, and a following '#Else' is off because
        // taken is set.
        b.on = b.parent_on && !b.taken && c;
        b.taken = b.taken || c;
        on = b.on;
      } else if (word == "else") {
        if (open.empty()) throw ScriptError(ln, "'#Else' without '#If'");
        Branch &b = open.back();
        b.on = b.parent_on && !b.taken;
        b.taken = true;
        on = b.on;
      } else if (word == "endif") {
        if (open.empty()) throw ScriptError(ln, "'#EndIf' without '#If'");
        // Back to the state around the #If, which may itself be off when nested.
        on = open.back().parent_on;
        open.pop_back();
      } else if (word == "pragma") {
        // accepted: the runner has no compiler to direct
      } else if (on) {
        // An unknown directive is an error in kept lines alone; in a dropped branch it is skipped.
        // pos_ is already past the word, hence the - 1.
        unsupported(ln, "'#" + (pos_ - 1 < toks_.size() ? toks_[pos_ - 1].text : std::string()) + "'");
      }
      pos_ = line_end();
    }
    if (!open.empty()) throw ScriptError(open.back().line, "expected '#EndIf' for this '#If'");
    // The loop stops before the End token, so it is added here. The input must hold at least that
    // one token.
    out.push_back(toks_.back());
    return out;
  }

 private:
  const std::vector<Token> &toks_;
  size_t pos_ = 0;

  // The index just after the line's LineEnd, or that of End itself, so that run() still sees End
  // and stops.
  size_t line_end() const {
    size_t i = pos_;
    while (i < toks_.size() && toks_[i].kind != Tok::LineEnd && toks_[i].kind != Tok::End) ++i;
    if (i < toks_.size() && toks_[i].kind == Tok::LineEnd) ++i;
    return i;
  }
  // Clamped to the last token, so a directive cut short at the end of the input reads End rather
  // than past the vector.
  const Token &cur() const { return toks_[std::min(pos_, toks_.size() - 1)]; }
  void expect_then(int ln) {
    if (cur().kind == Tok::Name && cur().lower == "then") ++pos_;
    if (cur().kind != Tok::LineEnd && cur().kind != Tok::End) throw ScriptError(ln, "expected the end of the '#If' line, found " + describe(cur()));
  }
  // Or / And / Not over target names and parentheses.
  bool condition(int ln) {
    bool v = conjunction(ln);
    // The right side is called first: with 'v || conjunction(ln)' a true v would skip the call and
    // leave its tokens unread. conjunction does the same for And.
    while (cur().kind == Tok::Name && cur().lower == "or") { ++pos_; v = conjunction(ln) || v; }
    return v;
  }
  // And binds tighter than Or: 'True Or False And False' is True Or (False And False), which is
  // true.
  bool conjunction(int ln) {
    bool v = negation(ln);
    while (cur().kind == Tok::Name && cur().lower == "and") { ++pos_; v = negation(ln) && v; }
    return v;
  }
  bool negation(int ln) {
    // Not applies to the next operand alone: 'Not TargetWindows And TargetLinux' negates just
    // TargetWindows.
    if (cur().kind == Tok::Name && cur().lower == "not") { ++pos_; return !negation(ln); }
    if (cur().kind == Tok::Symbol && cur().text == "(") {
      ++pos_;
      bool v = condition(ln);
      if (!(cur().kind == Tok::Symbol && cur().text == ")")) throw ScriptError(ln, "expected ')' in '#If'");
      ++pos_;
      return v;
    }
    if (cur().kind == Tok::Name) {
      // True and False are entries of this table too, so they need no case of their own.
      auto it = kTargets.find(cur().lower);
      if (it == kTargets.end()) throw ScriptError(ln, "expected a target such as TargetLinux in '#If', found '" + cur().text + "'");
      ++pos_;
      return it->second;
    }
    throw ScriptError(ln, "expected a target such as TargetLinux in '#If', found " + describe(cur()));
  }
};

}  // namespace

std::vector<Token> apply_conditionals(const std::vector<Token> &toks) { return Conditional(toks).run(); }

}  // namespace xscript
