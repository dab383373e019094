#include "platform/app/JackServer.h"

#include <jack/jack.h>

namespace iplug {

bool JackServerRunning() {
  jack_status_t status{};
  jack_client_t* client = jack_client_open("tawny-lark-probe", JackNoStartServer, &status);
  if (!client) return false;
  jack_client_close(client);
  return true;
}

}  // namespace iplug
