#include "platform/app/LibraryMessages.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <iostream>
#include <streambuf>

namespace iplug {
namespace {

void DiscardAlsa(const char*, int, const char*, int, const char*, ...) {}
void DiscardJack(const char*) {}

// Accepts every character and keeps none. Our own lines go through stdio, never std::cerr.
class DiscardBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

}  // namespace

void KeepLibraryMessagesQuiet() {
  // Never destroyed: std::cerr keeps using it to the very end. The standard streams' last flush
  // runs after our own statics are gone, from the teardown of whichever library unloads last
  // (libjack's), and a destroyed buffer there crashed the exit.
  static DiscardBuffer* const discard = new DiscardBuffer;
  snd_lib_error_set_handler(&DiscardAlsa);
  jack_set_error_function(&DiscardJack);
  jack_set_info_function(&DiscardJack);
  std::cerr.rdbuf(discard);
}

}  // namespace iplug
