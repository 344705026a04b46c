#include "engine/core/events/DeviceEvents.h"

namespace qe {

// Members of one family must differ in type id only: receivers treat them
// through the family's layout.
static_assert(sizeof(MouseLeftDownEvent) == sizeof(MouseButtonEvent));
static_assert(sizeof(MouseRightDownEvent) == sizeof(MouseButtonEvent));
static_assert(sizeof(MouseMiddleDownEvent) == sizeof(MouseButtonEvent));
static_assert(sizeof(MouseLeftUpEvent) == sizeof(MouseButtonEvent));
static_assert(sizeof(MouseRightUpEvent) == sizeof(MouseButtonEvent));
static_assert(sizeof(MouseMiddleUpEvent) == sizeof(MouseButtonEvent));
static_assert(sizeof(KeyDownEvent) == sizeof(KeyEvent));
static_assert(sizeof(KeyUpEvent) == sizeof(KeyEvent));

} // namespace qe
