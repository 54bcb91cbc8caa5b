// Platform pieces of the host: autorelease pools, platform strings, the run
// loop and the capture of NSLog output.
#import <Foundation/Foundation.h>

#include "internal.h"

#include <mutex>

namespace xhost {

// The class is looked up once: each message to a class by name asks the
// runtime for it by name again.
void *platform_pool_push() {
  static Class poolClass = [NSAutoreleasePool class];
  return [[poolClass alloc] init];
}

void platform_pool_pop(void *pool) { [static_cast<NSAutoreleasePool *>(pool) release]; }

AutoreleasePool::AutoreleasePool() : pool_(platform_pool_push()) {}
AutoreleasePool::~AutoreleasePool() { platform_pool_pop(pool_); }

void *platform_string(const std::string &bytes, uint32_t encoding) {
  // GNUstep drops every leading U+FEFF of UTF-8 bytes; a host string has no
  // byte-order mark, so such text goes through UTF-16, which keeps them.
  if (encoding == kREALEncodingUTF8 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    auto units = convert_bytes(bytes, kREALEncodingUTF8, kREALEncodingUTF16LE);
    return units ? platform_string(*units, kREALEncodingUTF16LE) : nullptr;
  }
  auto e = static_cast<NSStringEncoding>(platform_encoding(encoding));
  if (!e) return nullptr;
  NSString *s = [[NSString alloc] initWithBytes:bytes.data() length:bytes.size() encoding:e];
  return s;  // owned by the caller
}

void platform_run_loop(double seconds) {
  [[NSRunLoop currentRunLoop] runUntilDate:[NSDate dateWithTimeIntervalSinceNow:seconds]];
}

// ------------------------------------------------------------ LogCapture

namespace {
std::mutex g_log_mutex;
std::vector<std::string> g_log_lines;
int g_captures = 0;
NSLog_printf_handler *g_previous_handler = nullptr;

// GNUstep hands over "date process[pid:thread] message"; keep the message.
void capture_handler(NSString *message) {
  // The whole message, U+0000 included.
  NSData *bytes = [message dataUsingEncoding:NSUTF8StringEncoding];
  std::string text(static_cast<const char *>([bytes bytes]), [bytes length]);
  size_t bracket = text.find("] ");
  if (bracket != std::string::npos) text = text.substr(bracket + 2);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  std::lock_guard<std::mutex> g(g_log_mutex);
  g_log_lines.push_back(text);
}
}  // namespace

LogCapture::LogCapture() {
  std::lock_guard<std::mutex> g(g_log_mutex);
  if (g_captures++ == 0) {
    g_previous_handler = _NSLog_printf_handler;
    _NSLog_printf_handler = capture_handler;
    g_log_lines.clear();
  }
}

LogCapture::~LogCapture() {
  std::lock_guard<std::mutex> g(g_log_mutex);
  if (--g_captures == 0) _NSLog_printf_handler = g_previous_handler;
}

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard<std::mutex> g(g_log_mutex);
  return g_log_lines;
}

std::string LogCapture::text() const {
  std::string out;
  for (auto &l : lines()) out += l + "\n";
  return out;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> g(g_log_mutex);
  g_log_lines.clear();
}

}  // namespace xhost
