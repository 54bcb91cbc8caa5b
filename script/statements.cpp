// Statements: blocks, declarations, assignments, conditionals, loops,
// Try and the handlers AddHandler binds.
#include "interpreter.h"

#include "runtime.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace xscript {

// -------------------------------------------------------------- statements

Interpreter::Flow Interpreter::exec_block(const Block &b, bool new_scope) {
  // The scope goes on the innermost frame, so names declared in the block hide outer ones until it
  // ends. exec_try passes false because it has already opened a scope that also holds the caught
  // exception.
  if (new_scope) frames_.back().scopes.emplace_back();
  // The destructor closes the scope however the block is left: at its end, on an early return of a
  // Flow or on a C++ exception. It reaches the frame through frames_ again rather than through a
  // kept reference, since a call made in the block can move the frames.
  struct Pop {
    Interpreter *in;
    bool active;
    size_t depth;
    ~Pop() {
      if (active && in->frames_.size() >= depth && !in->frames_.empty()) in->frames_.back().scopes.pop_back();
    }
  } pop{this, new_scope, frames_.size()};
  // The first statement that answers something other than Normal ends the block. That Flow goes up
  // unchanged until a loop, a Select or the routine's caller takes it.
  for (const auto &s : b) {
    Flow f = exec(*s);
    if (f != Flow::Normal) return f;
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::exec(const Stmt &s) {
  // Errors report this member, so it has to name the running statement. Evaluating an expression
  // can run other routines that change it, which is why the cases below set it again after eval.
  line = s.line;
  check_stack();
  switch (s.kind) {
    case Stmt::Var: return exec_var(s);
    case Stmt::Const: {
      const VarDecl &v = s.vars[0];
      Value value = eval(*v.init);
      Type t;
      if (!v.type.name.empty()) {
        t = resolve(v.type);
        value = coerce(value, t, "constant '" + v.name + "'");
      } else {
        // Without 'As', the constant takes its type from the value's kind: 5 gives Integer, 2.5
        // gives Double. Any kind not listed gets the default Type.
        t = value.kind == Value::Integer ? Type{Type::Integer}
            : value.kind == Value::Double ? Type{Type::Double}
            : value.kind == Value::Boolean ? Type{Type::Boolean}
            : value.kind == Value::String ? Type{Type::String}
                                          : Type{};
      }
      declare(v.name, t, value, true);
      return Flow::Normal;
    }
    case Stmt::Assign: {
      // The right side is evaluated before the target is read. If x is 1 and f sets x to 5 and
      // returns 2, then x += f() works out 5 + 2 and stores 7.
      Value v = eval(*s.value);
      if (s.assign_op != Op::None) {  // x += y is x = x + y
        Value current = eval(*s.target);
        line = s.line;
        v = operate(s.assign_op, std::move(current), std::move(v));
      }
      assign(*s.target, std::move(v));
      return Flow::Normal;
    }
    case Stmt::Call: return exec_call(s);
    case Stmt::If: return exec_if(s);
    case Stmt::Select: return exec_select(s);
    case Stmt::For: return exec_for(s);
    case Stmt::ForEach: return exec_for_each(s);
    case Stmt::While: return exec_while(s);
    case Stmt::Do: return exec_do(s);
    case Stmt::Try: return exec_try(s);
    case Stmt::Exit:
      // The Flow says only that an Exit is under way; exit_what_ says which construct it is meant
      // for. loop_body and exec_select compare it with lowercase names such as "for" and "select",
      // and empty means the innermost loop.
      exit_what_ = s.op;
      return Flow::Exit;
    case Stmt::Continue:
      exit_what_ = s.op;
      return Flow::Continue;
    case Stmt::Return: {
      // No routine means the code runs at the top level of the script, where a bare Return is
      // allowed but one with a value is not.
      const Routine *r = frames_.back().routine;
      if (s.value) {
        if (!r || !r->is_function) fail("expected 'Return' without a value outside a Function");
        Value v = eval(*s.value);  // may call routines: frames_ moves
        line = s.line;
        // The result waits in the frame while Flow::Return travels up through the blocks. The
        // frame must be looked up after eval, though r stays usable because it points at the
        // routine and not into frames_.
        frames_.back().result = coerce(v, resolve(r->result), "the result of " + r->name);
      } else if (r && r->is_function) {
        fail("expected a value after 'Return' in Function " + r->name);
      }
      return Flow::Return;
    }
    case Stmt::AddHandler:
    case Stmt::RemoveHandler:
      exec_add_handler(s, s.kind == Stmt::AddHandler);
      return Flow::Normal;
    case Stmt::Redim: return exec_redim(s);
    case Stmt::Static: return exec_static(s);
    case Stmt::Raise: {
      Value v = eval(*s.value);
      line = s.line;
      if (v.kind != Value::Exception) fail("expected an exception after 'Raise', found " + kind_name(v));
      // The C++ exception unwinds to the nearest exec_try, which matches the carried value against
      // its Catch clauses.
      throw Thrown{v, s.line};
    }
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::exec_var(const Stmt &s) {
  // Each variable is declared before the next one is evaluated, so a later initializer in the same
  // statement can use an earlier name.
  for (const VarDecl &v : s.vars) {
    line = s.line;
    Slot made = var_value(v, s.line);
    declare(v.name, std::move(made.type), std::move(made.value));
  }
  return Flow::Normal;
}

// Static variables keep their value from one call to the next: the first
// run declares them, later runs find them.
Interpreter::Flow Interpreter::exec_static(const Stmt &s) {
  for (const VarDecl &v : s.vars) {
    line = s.line;
    // The key is the address of the declaration in the parsed program, so equal names in two
    // routines stay separate, and the program must stay in place while statics_ is used. If the
    // initializer raises, nothing is stored and the next run tries again.
    auto it = statics_.find(&v);
    if (it == statics_.end()) it = statics_.emplace(&v, var_value(v, s.line)).first;
    // Taken only after var_value, whose initializer may call routines and move the frames; an
    // earlier reference could dangle.
    Scope &scope = frames_.back().scopes.back();
    std::string key = lower(v.name);
    if (scope.count(key)) fail("a second declaration of '" + v.name + "' in the same block");
    Slot alias;
    alias.type = it->second.type;
    // The block's slot only points at the lasting one, so assignments outlive the scope. This
    // needs statics_ to keep its elements at fixed addresses as it grows.
    alias.alias = &it->second;
    scope[key] = alias;
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::exec_redim(const Stmt &s) {
  const Expr &target = *s.target;
  // The target is parsed like a call: its own target is the array and its first argument is the
  // new bound.
  Value arr = eval(*target.target);
  Value bound = eval(*target.args[0]);
  line = s.line;
  ArrayData &a = array_of(arr, "after 'Redim'");
  int64_t ub = coerce(bound, Type{Type::Integer}, "the bound of 'Redim'").i;
  if (ub < -1) fail("expected a bound of -1 or more for 'Redim', found " + std::to_string(ub));
  try {
    // The bound is the last index, so Redim a(4) leaves 5 elements and Redim a(-1) leaves none.
    // Elements below the new size keep their values, added ones get the default of the element
    // type, and the rest are dropped.
    a.items.resize(size_t(ub + 1), default_of(a.element));
  } catch (const std::exception &) {
    raise("OutOfMemoryException", "Cannot make an array of " + std::to_string(uint64_t(ub) + 1) + " elements");
  }
  return Flow::Normal;
}

// The type and first value of a declared variable.
Interpreter::Slot Interpreter::var_value(const VarDecl &v, int at) {
  {
    // With New, the constructor arguments are evaluated first and the declared class is also the
    // slot's type.
    if (v.is_new) {
      Type t = resolve(v.type);
      std::vector<Arg> args = eval_args(v.new_args);
      line = at;
      Value made = construct(t, args);
      return Slot{std::move(made), std::move(t)};
    }
    Type t;
    Value value;
    if (!v.type.name.empty()) {
      t = resolve(v.type);
      if (v.sized_array) t.array = true;
      value = default_of(t);
      if (!v.bounds.empty()) {
        Value ub = eval(*v.bounds[0]);
        line = at;
        if (ub.kind != Value::Integer) fail("expected an Integer bound for '" + v.name + "'");
        if (ub.i < -1) fail("expected a bound of -1 or more for '" + v.name + "', found " + std::to_string(ub.i));
        // A bound of 9 gives 10 elements, 0 to 9, and -1 gives an empty array.
        uint64_t count = uint64_t(ub.i) + 1;   // no overflow at the Integer maximum
        Value element = default_of(t.element());
        try {
          // A count beyond what the vector can hold throws here, so it ends in the same script
          // exception as a failed allocation.
          if (count > value.a->items.max_size()) throw std::length_error("array");
          value.a->items.assign(size_t(count), element);
        } catch (const std::exception &) {  // bad_alloc, length_error
          raise("OutOfMemoryException", "Cannot make an array of " + std::to_string(count) + " elements");
        }
      }
      // An initializer replaces the default, after conversion to the declared type.
      if (v.init) value = coerce(eval(*v.init), t, "'" + v.name + "'");
    } else {
      value = eval(*v.init);
      line = at;
      // With no declared type, the first value decides it. An object gets the class the script
      // knows, not the generated subclass that passes on its events, and a value with no type of
      // its own, such as Nil, is refused.
      switch (value.kind) {
        case Value::Integer: t.base = Type::Integer; break;
        case Value::Double: t.base = Type::Double; break;
        case Value::Boolean: t.base = Type::Boolean; break;
        case Value::String: t.base = Type::String; break;
        case Value::Array: t = value.a->element; t.array = true; break;
        case Value::Object: t.base = Type::Object; t.cls = visible_class(host, value.o.get()); break;
        case Value::Exception: t.base = Type::Object; t.cls = value.e->cls; break;
        default: fail("expected a value with a type for '" + v.name + "', found " + kind_name(value));
      }
      // A value marked as a Variant keeps the variable open to other types, so the type just read
      // from its present content is given up.
      if (value.variant) t = Type{};
    }
    return Slot{std::move(value), std::move(t)};
  }
}

bool truth(Interpreter &in, const Value &v, const char *what) {
  Value b;
  // `what` completes the message after "expected a Boolean", so callers pass a phrase such as
  // "condition after 'While'".
  if (!in.convert(v, Type{Type::Boolean}, b)) in.fail(std::string("expected a Boolean ") + what + ", found " + kind_name(v));
  return b.b;
}

namespace {
// For these kinds eval_args hands on the expression along with the value; a literal or an operator
// result gets a null pointer there.
bool is_place(const Expr &e) {
  return e.kind == Expr::Name || e.kind == Expr::Member || e.kind == Expr::Call;
}
}  // namespace

Interpreter::Flow Interpreter::exec_if(const Stmt &s) {
  // Condition i belongs to block i, and conditions after the first true one are not evaluated. An
  // If with one ElseIf and an Else has 2 conditions and 3 blocks, the extra block being the Else.
  for (size_t i = 0; i < s.conditions.size(); ++i) {
    line = s.conditions[i]->line;
    if (truth(*this, eval(*s.conditions[i]), "condition")) return exec_block(s.blocks[i]);
  }
  if (s.blocks.size() > s.conditions.size()) return exec_block(s.blocks.back());
  return Flow::Normal;
}

Interpreter::Flow Interpreter::exec_select(const Stmt &s) {
  // Evaluated once, however many cases are tried.
  Value subject = eval(*s.value);
  for (const CaseClause &c : s.cases) {
    // A clause without tests is Case Else and matches as soon as it is reached, so clauses placed
    // after it would not run.
    bool hit = c.tests.empty();
    for (const auto &t : c.tests) {
      if (hit) break;
      if (!t.isa.empty()) {
        hit = is_a(subject, t.isa);
        continue;
      }
      Value v = eval(*t.value);
      line = t.value->line;
      if (t.high) {
        Value high = eval(*t.high);
        // Both ends count: for Case 1 To 5, a subject of 5 compares as greater than 1 and equal to
        // 5, and matches.
        hit = compare(subject, v, Op::GreaterEqual) >= 0 && compare(subject, high, Op::LessEqual) <= 0;
      } else {
        // The subject is the left operand, so Case Is > 10 with a subject of 12 evaluates 12 > 10.
        // A plain value is tested for equality.
        hit = truth(*this, operate(t.is_op == Op::None ? Op::Equal : t.is_op, subject, v), "comparison");
      }
    }
    if (hit) {
      Flow f = exec_block(c.body);
      // Only an Exit that names Select stops here. An Exit without a name goes on to the loop
      // around the Select.
      if (f == Flow::Exit && exit_what_ == "select") return Flow::Normal;
      return f;
    }
  }
  return Flow::Normal;
}

// Runs a loop body; `stop` tells the loop to end. Exit and Continue name the
// loop they belong to, or the innermost one.
Interpreter::Flow Interpreter::loop_body(const Block &body, const char *loop, bool &stop) {
  // The answer has two parts: `stop` tells the calling loop whether to return, and the Flow is
  // what it then returns. An Exit meant for this loop becomes Normal with stop set, so the
  // statement after the loop runs next.
  Flow f = exec_block(body);
  stop = false;
  if (f == Flow::Exit && (exit_what_.empty() || exit_what_ == loop)) {
    stop = true;
    return Flow::Normal;
  }
  if (f == Flow::Continue && (exit_what_.empty() || exit_what_ == loop)) return Flow::Normal;
  // Return, or an Exit or Continue for another loop, ends this loop and goes on outward. Continue
  // For inside a While inside a For ends the While, and the For then takes it as a plain next
  // pass.
  if (f != Flow::Normal) stop = true;
  return f;
}

Interpreter::Flow Interpreter::exec_for(const Stmt &s) {
  // Holds a variable declared with 'As' in the For line; each pass of the body opens a further
  // scope inside it.
  frames_.back().scopes.emplace_back();
  struct Pop {
    Interpreter *in;
    ~Pop() { in->frames_.back().scopes.pop_back(); }
  } pop{this};
  // Start, end and step are evaluated once, so changing the variables they came from inside the
  // body does not move the end.
  Value from = eval(*s.from);
  Value to = eval(*s.to);
  Value step = s.step ? eval(*s.step) : Value::integer(1);
  line = s.line;
  if (!from.is_number() || !to.is_number() || !step.is_number())
    fail("expected numbers in 'For " + s.var + "'");
  // DownTo needs a negative step whatever sign was written: Step 2 and Step -2 both become -2, and
  // the default 1 becomes -1.
  if (s.down) {
    if (step.kind == Value::Integer) step.i = -std::llabs(step.i);
    else step.d = -std::fabs(step.d);
  }
  if (!s.var_type.name.empty()) {
    Type t = resolve(s.var_type);
    declare(s.var, t, coerce(from, t, "'" + s.var + "'"));
  }
  Slot *slot = find_slot(s.var);
  if (!slot) fail("expected a declared variable or 'As' after 'For', found unknown name '" + s.var + "'");
  if (slot->type.base != Type::Integer && slot->type.base != Type::Double)
    fail("expected a number variable in 'For', found " + slot->type.text());
  slot->value = coerce(from, slot->type, "'" + s.var + "'");
  double st = step.number();
  // A step of 0 would never reach the end.
  if (st == 0) fail("expected a Step other than 0");
  auto past_end = [&](const Value &cur) {
    // Integers are compared as integers, because a Double cannot tell all neighbouring whole
    // numbers above 2^53 apart.
    if (cur.kind == Value::Integer && to.kind == Value::Integer) return st > 0 ? cur.i > to.i : cur.i < to.i;
    return st > 0 ? cur.number() > to.number() : cur.number() < to.number();
  };
  for (;;) {
    slot = find_slot(s.var);
    // Tested before each pass, the first included. For i = 1 To 3 runs three times and leaves i at
    // 4, while For i = 5 To 1 does not run at all.
    if (past_end(slot->value)) break;
    bool stop;
    Flow f = loop_body(s.body, "for", stop);
    if (stop) return f;
    // Looked up again because the body may have opened scopes or called routines, which can move
    // slots, and may have assigned to the variable. The next value starts from what the body left
    // in it.
    slot = find_slot(s.var);
    Value next;
    if (slot->value.kind == Value::Integer && step.kind == Value::Integer) {
      int64_t n;
      // A step past the Integer range is past any Integer end as well.
      if (__builtin_add_overflow(slot->value.i, step.i, &n)) break;
      next = Value::integer(n);
    } else {
      next = Value::real(slot->value.number() + st);
    }
    slot->value = coerce(next, slot->type, "'" + s.var + "'");
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::exec_for_each(const Stmt &s) {
  Value collection = eval(*s.value);
  line = s.line;
  if (collection.kind == Value::Object && host.is_a(collection.o.get(), "Dictionary"))
    collection = dictionary_entries(*this, collection);   // For Each entry As DictionaryEntry In d
  if (collection.kind == Value::Object && object_is_a(collection.o.get(), "Iterable")) return for_each_iterated(s, collection);
  if (collection.kind != Value::Array) fail("expected an array after 'In', found " + kind_name(collection));
  // The loop shares ownership of the array, so it goes on over the same one even if the body
  // assigns another array to the script's variable.
  std::shared_ptr<ArrayData> a = collection.a;
  frames_.back().scopes.emplace_back();
  struct Pop {
    Interpreter *in;
    ~Pop() { in->frames_.back().scopes.pop_back(); }
  } pop{this};
  Type t = s.var_type.name.empty() ? a->element : resolve(s.var_type);
  if (!s.var_type.name.empty()) declare(s.var, t, default_of(t));
  Slot *slot = find_slot(s.var);
  if (!slot) fail("expected a declared variable or 'As' after 'For Each', found unknown name '" + s.var + "'");
  // The size is read on every pass: elements the body appends are visited too, and if it shortens
  // the array the loop ends sooner.
  for (size_t i = 0; i < a->items.size(); ++i) {
    line = s.line;
    slot = find_slot(s.var);
    slot->value = coerce(a->items[i], slot->type, "'" + s.var + "'");
    bool stop;
    Flow f = loop_body(s.body, "for", stop);
    if (stop) return f;
  }
  return Flow::Normal;
}

// For Each over an Iterable: its Iterator's MoveNext and Value.
Interpreter::Flow Interpreter::for_each_iterated(const Stmt &s, const Value &iterable) {
  std::vector<Arg> none;
  Value self = iterable, iterator;
  script_get(*class_of_object(self.o.get()), &self, "Iterator", none, true, iterator);
  line = s.line;
  // The iterator must be an object whose class the script declares, because MoveNext and Value are
  // called through that ClassDecl.
  if (iterator.kind != Value::Object || !class_of_object(iterator.o.get()))
    raise("NilObjectException", "The Iterator of the " + kind_name(iterable) + " is Nil");
  const ClassDecl &c = *class_of_object(iterator.o.get());
  frames_.back().scopes.emplace_back();
  struct Pop {
    Interpreter *in;
    ~Pop() { in->frames_.back().scopes.pop_back(); }
  } pop{this};
  Type t = s.var_type.name.empty() ? Type{Type::Variant} : resolve(s.var_type);
  if (!s.var_type.name.empty()) declare(s.var, t, default_of(t));
  if (!find_slot(s.var)) fail("expected a declared variable or 'As' after 'For Each', found unknown name '" + s.var + "'");
  for (;;) {
    Value more, item;
    // MoveNext comes before every Value, the first included, so an iterator has to start in front
    // of its first item. One that answers False at once gives no passes.
    script_get(c, &iterator, "MoveNext", none, true, more);
    line = s.line;
    if (!truth(*this, more, "MoveNext")) return Flow::Normal;
    script_get(c, &iterator, "Value", none, true, item);
    line = s.line;
    Slot *slot = find_slot(s.var);
    slot->value = coerce(item, slot->type, "'" + s.var + "'");
    bool stop;
    Flow f = loop_body(s.body, "for", stop);
    if (stop) return f;
  }
}

Interpreter::Flow Interpreter::exec_while(const Stmt &s) {
  for (;;) {
    line = s.line;
    if (!truth(*this, eval(*s.cond), "condition after 'While'")) return Flow::Normal;
    bool stop;
    Flow f = loop_body(s.body, "while", stop);
    if (stop) return f;
  }
}

Interpreter::Flow Interpreter::exec_do(const Stmt &s) {
  // Turns both forms into one question, whether the loop is over: Until ends on a true condition,
  // While on a false one.
  auto done = [&]() {
    line = s.cond->line;
    bool c = truth(*this, eval(*s.cond), "condition of 'Do'");
    return s.until ? c : !c;
  };
  for (;;) {
    // A condition at the top can prevent even the first pass; one at the bottom allows at least
    // one, and is still tested after a Continue. With no condition, only a Flow or an exception
    // out of the body ends the loop.
    if (s.cond && s.cond_at_top && done()) return Flow::Normal;
    bool stop;
    Flow f = loop_body(s.body, "do", stop);
    if (stop) return f;
    if (s.cond && !s.cond_at_top && done()) return Flow::Normal;
  }
}

Interpreter::Flow Interpreter::exec_try(const Stmt &s) {
  Flow f = Flow::Normal;
  auto run_finally = [&]() {
    if (!s.has_finally) return;
    // Loops inside Finally can overwrite exit_what_. If the Try body left with Exit For, the name
    // "for" is put back so that the right loop still ends; if Finally itself leaves by Exit,
    // Continue or Return, that replaces the earlier Flow.
    std::string saved = exit_what_;
    Flow ff = exec_block(s.finally);
    if (ff != Flow::Normal) f = ff;
    else exit_what_ = saved;
  };
  // Recorded before the body runs, as the depth to return to after a raise from any number of
  // nested blocks and calls.
  size_t scopes = frames_.back().scopes.size();
  size_t frames = frames_.size();
  // The exception is kept here so that the Catch and Finally blocks run after the C++ handler is
  // done. Running out of memory in the interpreter becomes a script exception, which the script
  // can catch like its own.
  std::optional<Thrown> raised;
  try {
    f = exec_block(s.body);
  } catch (Thrown &t) {
    raised = std::move(t);
  } catch (const std::bad_alloc &) {
    raised = out_of_memory();
  } catch (const std::length_error &) {
    raised = out_of_memory();
  }
  if (raised) {
    Thrown &t = *raised;
    // Unwind scopes and frames left open by the raise.
    frames_.resize(frames);
    frames_.back().scopes.resize(scopes);
    const CatchClause *hit = nullptr;
    for (const CatchClause &c : s.catches) {
      // Clauses are tried in the order written and the first match wins. One without a class takes
      // every exception, so it hides those after it.
      if (c.cls.empty() || exception_is_a(*t.exception.e, c.cls)) {
        hit = &c;
        break;
      }
    }
    if (!hit) {
      // Finally runs before the exception goes on to an outer Try.
      run_finally();
      throw t;
    }
    Value caught = t.exception;
    try {
      frames_.back().scopes.emplace_back();
      if (!hit->var.empty()) {
        line = hit->line;
        Type type{Type::Object};
        type.cls = hit->cls.empty() ? "RuntimeException" : hit->cls;
        declare(hit->var, type, caught);
      }
      // Runs in the scope opened above, so the body sees the exception variable; that scope is
      // closed by hand below, or by the resize if the body raises.
      f = exec_block(hit->body, false);
      frames_.back().scopes.pop_back();
    } catch (Thrown &) {
      frames_.resize(frames);
      frames_.back().scopes.resize(scopes);
      // A raise inside the Catch block still gets its Finally, and then replaces the exception
      // that was being handled.
      run_finally();
      throw;
    }
  }
  run_finally();
  return f;
}

std::vector<Arg> Interpreter::eval_args(const std::vector<ExprPtr> &exprs) {
  std::vector<Arg> args;
  for (const auto &e : exprs) args.push_back(Arg{eval(*e), is_place(*e) ? e.get() : nullptr});
  return args;
}

Interpreter::Flow Interpreter::exec_call(const Stmt &s) {
  const Expr &t = *s.target;
  // Parentheses make the whole statement a Call expression. The forms foo and foo 1, 2 arrive
  // instead as a name or member with separate arguments and are sent on below.
  if (s.args.empty() && t.kind == Expr::Call) {
    eval(t);  // foo(1, 2) or obj.m(x): the result is dropped
    return Flow::Normal;
  }
  std::vector<Arg> args = eval_args(s.args);
  line = s.line;
  if (t.kind == Expr::Name) call_named(t.text, args);
  else if (t.kind == Expr::Member) eval_member(*t.target, t.text, args, !s.args.empty());
  else fail("expected a method call, found an expression");
  return Flow::Normal;
}

void Interpreter::exec_add_handler(const Stmt &s, bool add) {
  const Expr &ev = *s.target;
  Value o = eval(*ev.target);
  line = s.line;
  if (o.kind != Value::Object) fail("expected an object before '." + ev.text + "', found " + kind_name(o));
  // The object's real class may be a generated subclass, so events are looked up, and errors
  // worded, by the class the script named.
  std::string cls = visible_class(host, o.o.get());
  const xhost::Member *m = plugin_event(*this, cls, ev.text);
  if (!m) fail("expected an event of " + cls + ", found '" + ev.text + "'");
  // A method of the running object's class, or a Sub of the script.
  Binding b;
  const Frame &f = frames_.back();
  // A method of the running class comes before a Sub of the same name. A method that is not shared
  // also needs the running object, kept as the binding's target.
  b.routine = find_method(f.cls, s.handler->text);
  if (b.routine && !b.routine->shared) {
    if (f.self.kind != Value::Object) fail("expected an object for 'AddressOf " + s.handler->text + "'");
    // The flag marks WeakAddressOf: only the bare pointer is kept, so the binding does not keep
    // its target alive. Plain AddressOf stores the value itself.
    if (s.handler->boolean) b.weak_target = f.self.o.get();
    else b.target = f.self;
  }
  if (!b.routine) {
    auto it = program.routines.find(lower(s.handler->text));
    if (it != program.routines.end()) b.routine = it->second.front();
  }
  if (!b.routine) fail("expected a Sub for 'AddressOf', found unknown name '" + s.handler->text + "'");
  const Routine &r = *b.routine;
  // One binding per object and event, whatever the case of the name, so a second AddHandler for
  // the same event replaces the first.
  auto key = std::make_pair(o.o.get(), lower(m->decl.name));
  if (!add) {
    // Removal goes by object and event alone; with nothing bound it has no effect.
    handlers.erase(key);
    return;
  }
  // The handler receives the sending object first, so an event with 2 parameters needs a Sub with
  // 3.
  if (r.params.size() != m->decl.params.size() + 1)
    fail("expected " + r.name + " to take the object and " + std::to_string(m->decl.params.size()) +
         " parameters of event '" + m->text + "', found " + std::to_string(r.params.size()) + " parameters");
  // Only a class set up with event handlers can pass events to the script, which is what New
  // makes; an object from elsewhere would never call the Sub.
  const xhost::ClassInfo *ci = host.find_class(host.class_of(o.o.get()));
  if (!ci || ci->handlers.empty())
    fail("expected an object made with New in the script for AddHandler, found one made by the plug-in");
  handlers[key] = std::move(b);
}

const Interpreter::Binding *Interpreter::binding_for(REALobject o, const std::string &event) const {
  auto it = handlers.find(std::make_pair(o, lower(event)));
  if (it == handlers.end()) return nullptr;
  // WeakAddressOf: a target that has gone takes no more events.
  if (it->second.weak_target && !class_of_object(it->second.weak_target)) return nullptr;
  // Points into the table, so it may be used only until that binding is removed.
  return &it->second;
}

const Routine *Interpreter::handler_for(REALobject o, const std::string &event) const {
  const Binding *b = binding_for(o, event);
  return b ? b->routine : nullptr;
}

}  // namespace xscript
