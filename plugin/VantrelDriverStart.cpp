#include "plugin/VantrelDriverStart.h"

// Stand-in until the driver's window side exists: no run starts.
std::unique_ptr<qhui::Driver> StartVantrelDriver(Vantrel&) { return nullptr; }
