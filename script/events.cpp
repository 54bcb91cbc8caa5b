// Events of plug-in classes reach script code: objects made with New get a
// subclass whose handlers the host builds with each event's signature; a
// handler finds the Sub that AddHandler bound to the object, or the Event
// implementation of the object's script class, and calls it.
#include "runtime.h"

namespace xscript {

namespace {

using HValue = xhost::Host::Value;

// Process-wide: the host keeps classes and handler pointers for its lifetime.
std::map<std::string, std::string> g_subclasses;    // lowercased class -> subclass
std::map<std::string, std::string> g_script_names;  // subclass -> the class scripts asked for

HValue dispatch(const std::string &event, const xhost::Declaration &decl, REALobject self, std::vector<HValue> &args) {
  Interpreter *in = current_interpreter();
  // Script code runs on the script's thread only; events from other threads get the neutral result.
  if (!in || in->pending_error || !in->on_script_thread()) return HValue{};
  const Interpreter::Binding *binding = in->binding_for(self, event);
  const Routine *bound = binding ? binding->routine : nullptr;
  const Routine *r = bound ? bound : in->event_implementation(self, event);
  if (!r) return HValue{};
  // The object whose method AddHandler bound, else the object of the event.
  Value target = !binding                 ? Value::object(xhost::Obj::retain(self))
                 : binding->weak_target ? Value::object(xhost::Obj::retain(binding->weak_target))
                                        : binding->target;
  int line = in->line;
  HValue out;
  try {
    Value me = Value::object(xhost::Obj::retain(self));
    std::vector<Arg> a;
    if (bound) a.push_back(Arg{me, nullptr});   // AddHandler: the object comes first
    for (size_t i = 0; i < decl.params.size(); ++i)
      a.push_back(Arg{from_host(*in, std::move(args[i]), in->resolve(decl.params[i].type, false)), nullptr});
    Value result = in->call_routine(*r, a, target.kind == Value::Object ? &target : nullptr);
    if (!decl.result.empty()) {
      Type rt = in->resolve(decl.result, false);
      out = to_host(*in, in->coerce(result, rt, "the result of " + r->name), rt);
    }
  } catch (...) {
    in->pending_error = std::current_exception();
  }
  in->line = line;
  return out;
}

}  // namespace

std::map<std::string, void *> event_handlers(Interpreter &in, const std::string &cls) {
  std::map<std::string, void *> handlers;
  for (const xhost::ClassInfo *c = in.host.find_class(cls); c; c = c->super) {
    for (const xhost::Member &m : c->members) {
      if (m.kind != xhost::MemberKind::Event || handlers.count(m.decl.name)) continue;
      std::string event = m.decl.name;
      xhost::Declaration decl = m.decl;
      try {
        handlers[event] = in.host.make_handler(decl, [event, decl](REALobject self, std::vector<HValue> &args) {
          return dispatch(event, decl, self, args);
        });
      } catch (const xhost::HostError &e) {
        in.fail("cannot make a handler for event '" + m.text + "' of " + c->name + ": " + e.what());
      }
    }
  }
  return handlers;
}

std::string instance_class(Interpreter &in, const std::string &cls) {
  std::string key = lowercase_ascii(cls);
  auto known = g_subclasses.find(key);
  if (known != g_subclasses.end()) return known->second;
  for (const xhost::ClassInfo *c = in.host.find_class(cls); c; c = c->super)
    if (!c->handlers.empty()) return cls;  // already a subclass with handlers
  std::map<std::string, void *> handlers = event_handlers(in, cls);
  std::string made = cls;
  if (!handlers.empty()) {
    made = in.host.cls(cls).name + "_Script";
    in.host.define_subclass(made, in.host.cls(cls).name, handlers);
    g_script_names[made] = in.host.cls(cls).name;
  }
  g_subclasses[key] = made;
  return made;
}

std::string visible_class(const xhost::Host &host, REALobject o) {
  std::string cls = host.class_of(o);
  auto it = g_script_names.find(cls);
  return it == g_script_names.end() ? cls : it->second;
}

}  // namespace xscript
