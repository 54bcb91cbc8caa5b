/*
 * Sets up a script run, takes it down again, and provides the variable lookup and error raising
 * the run relies on. The constructor makes the bottom frame with one scope; run() executes the
 * main code in it, publishes the interpreter through g_current and tells the host which objects
 * have a handler for an event. Afterwards it releases the script's values in stages: frames and
 * handlers, object fields, shared properties, statics, and last the arrays that hold each other.
 * Failures leave as C++ exceptions: ScriptError for a fault in the script, Thrown for an exception
 * a Catch can take.
 */
#include "interpreter.h"

#include "runtime.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace xscript {

namespace {
Interpreter *g_current = nullptr;
}  // namespace

bool is_reference(const Value &v) {
  return v.kind == Value::Nil || v.kind == Value::Object || v.kind == Value::Exception ||
         v.kind == Value::Array || v.kind == Value::Native;
}
// The kinds must agree first, so Nil equals Nil but no object; after that the pointers decide, not
// the contents.
bool same_reference(const Value &l, const Value &r) {
  return l.kind == r.kind && (l.kind == Value::Nil || (l.kind == Value::Object && l.o.get() == r.o.get()) ||
                              (l.kind == Value::Exception && l.e == r.e) || (l.kind == Value::Array && l.a == r.a) ||
                              (l.kind == Value::Native && l.n == r.n));
}

// The table is indexed by the numeric value of Op, so its order must follow the enum: a new
// operator needs its text at the same position.
const char *op_text(Op op) {
  static const char *const texts[] = {"",  "+",  "-",  "*",  "/",  "\\", "Mod", "^", "&",  "And", "Or",
                                      "Xor", "=", "<>", "<", ">", "<=", ">=", "Is", "-", "Not"};
  return texts[int(op)];
}

Interpreter *current_interpreter() { return g_current; }

Interpreter::Interpreter(xhost::Host &host, const Program &program, std::ostream &out, RunOptions options)
    : host(host), program(program), out(out), options(std::move(options)) {
  frames_.emplace_back();
  frames_.back().scopes.emplace_back();
}

Interpreter::~Interpreter() {
  free_arrays();
  if (g_current == this) g_current = nullptr;
}

// Breaks reference cycles that shared_ptr cannot free. If a(0) holds b and b(0) holds a, neither
// count reaches zero; moving the items out of both and clearing them leaves `alive` as the last
// owner, and its end frees the arrays.
void Interpreter::free_arrays() {
  std::vector<std::shared_ptr<ArrayData>> alive;
  for (const auto &w : arrays_)
    if (auto a = w.lock()) alive.push_back(std::move(a));
  arrays_.clear();
  // Held here, no array is freed while the others are emptied.
  std::vector<std::vector<Value>> contents;
  for (auto &a : alive) contents.push_back(std::move(a->items));
  contents.clear();
}

void Interpreter::run() {
  Interpreter *previous = g_current;
  g_current = this;
  // An object has a handler for an event when AddHandler bound one or its
  // script class implements the event; events from other threads find none.
  host.set_event_filter([this](REALobject o, const std::string &event) {
    return on_script_thread() && (handler_for(o, event) != nullptr || event_implementation(o, event) != nullptr);
  });
  // Runs on a throw as well, so the filter, which captures `this`, does not outlive the run.
  struct Restore {
    Interpreter *p;
    ~Restore() {
      g_current = p;
      xhost::Host::get().set_event_filter(nullptr);
    }
  } restore{previous};
  stack_ = StackGuard();
  define_classes();
  // Without a new scope, top-level variables land in the bottom frame's first scope, the one
  // find_slot searches from inside routines.
  Flow f = exec_block(program.main, false);
  if (f == Flow::Exit && !exit_what_.empty() && exit_what_ != "sub")
    fail("'Exit " + exit_what_ + "' outside of a " + exit_what_ + " loop");
  if (f == Flow::Continue) fail("'Continue' outside of a loop");
  // Values of the script drop their host references before the host is asked
  // what is still alive.
  ending_ = true;
  frames_.clear();
  handlers.clear();
  // Moved out first: objects freed on the way find no fields to drop.
  auto instances = std::move(instances_);
  instances_.clear();
  instances.clear();
  auto shared = std::move(shared_);
  shared_.clear();
  shared.clear();
  auto statics = std::move(statics_);
  statics_.clear();
  statics.clear();
  free_arrays();
}

// ------------------------------------------------------------------ failures

void Interpreter::fail(const std::string &message) const { throw ScriptError(line, message); }

Value Interpreter::make_exception(const std::string &cls, const std::string &message, int64_t number) {
  Value v;
  v.kind = Value::Exception;
  v.e = std::make_shared<ExceptionData>();
  v.e->cls = cls;
  v.e->message = message;
  v.e->number = number;
  return v;
}

void Interpreter::raise(const std::string &cls, const std::string &message) {
  throw Thrown{make_exception(cls, message), line};
}

Thrown Interpreter::out_of_memory() { return Thrown{make_exception("OutOfMemoryException", "Out of memory"), line}; }

void Interpreter::raise_pending() {
  if (pending_error) {
    // Cleared before the rethrow, so one handler error is not raised a second time by the next
    // call.
    std::exception_ptr e = pending_error;
    pending_error = nullptr;
    std::rethrow_exception(e);
  }
}

// ----------------------------------------------------------------- scopes

Interpreter::Slot *Interpreter::find_slot(const std::string &name) {
  // The innermost block wins, then the members of the routine's class, then the script's top-level
  // variables. Frames of callers in between are not searched, so a routine does not see its
  // caller's locals.
  std::string key = lower(name);
  Frame &f = frames_.back();
  for (auto it = f.scopes.rbegin(); it != f.scopes.rend(); ++it) {
    auto s = it->find(key);
    if (s != it->end()) return s->second.alias ? s->second.alias : &s->second;
  }
  // In a method: the object's properties, then the class's shared ones.
  if (f.cls)
    if (Slot *m = member_slot(f.self.kind == Value::Object ? &f.self : nullptr, f.cls, key)) return m;
  if (frames_.size() > 1) {  // the script's top-level variables
    auto s = frames_.front().scopes.front().find(key);
    if (s != frames_.front().scopes.front().end()) return &s->second;
  }
  return nullptr;
}

void Interpreter::declare(const std::string &name, Type type, Value value, bool constant) {
  Scope &scope = frames_.back().scopes.back();
  std::string key = lower(name);
  if (scope.count(key)) fail("a second declaration of '" + name + "' in the same block");
  scope[key] = Slot{std::move(value), std::move(type), constant};
}

}  // namespace xscript
