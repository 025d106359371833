#pragma once

// The program is single-threaded: a long operation keeps the windows alive by
// dispatching the pending events at every step, through this one helper.
namespace EventPump {

// Dispatches every pending event (the handlers of the main dialog run inside:
// this is how Cancel reaches a running operation).
void pump();

}  // namespace EventPump
