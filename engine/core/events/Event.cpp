#include "engine/core/events/Event.h"

namespace qe {

// Defined here so that the event base's table of virtual operations has one home.
Event::~Event() = default;

} // namespace qe
