/*
 * Dispatches the pending events without waiting for new ones.
 */
#include "vxpump.h"

#include <QCoreApplication>

void EventPump::pump() { QCoreApplication::processEvents(QEventLoop::AllEvents); }
