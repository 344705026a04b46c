#pragma once

// Keeps a second copy of the program from running. The first instance holds
// a small named block of shared memory for as long as the guard lives and
// stores its main window there; a later instance finds the block, brings
// that window to the front (restoring it when minimized) and is told to end.
// Made at start-up on the main thread.

#include "engine/core/base/Types.h"
#include "engine/core/text/String.h"

namespace qe {

class SingleInstanceGuard
{
public:
    // The name the program's instances share unless it chooses another.
    static constexpr const char16_t* kDefaultName = u"QuivenOfTiral Game Instance";

    enum class State
    {
        Held,            // this is the first instance: go on
        AnotherInstance, // another instance runs and was raised: end quietly
        Failed,          // the block could not be made (logged): end with an error
    };

    explicit SingleInstanceGuard(const stringw& name = stringw(kDefaultName));
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    State getState() const { return m_state; }

    // True when this guard does not hold the block (another instance runs,
    // or the block could not be made).
    bool isEmpty() const { return m_view == nullptr; }

    // Stores the main window (an opaque OS handle) for later instances to
    // raise; nothing when the block is not held.
    void setWindow(void* window);

    // Gives the block up; the guard is empty afterwards.
    void release();

private:
    void* m_mapping = nullptr;
    void* m_view = nullptr;
    State m_state = State::Failed;
};

} // namespace qe
