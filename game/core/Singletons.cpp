#include "game/core/Singletons.h"

namespace Game::GlobalComponent {

namespace {
// Pieces are made during static initialisation, from many files; a plain pointer needs no
// constructor of its own.
ProcessState* first = nullptr;
}  // namespace

ProcessState::ProcessState() : next_(first) { first = this; }

ProcessState::~ProcessState() {
    for (ProcessState** p = &first; *p; p = &(*p)->next_) {
        if (*p == this) {
            *p = next_;
            return;
        }
    }
}

void ProcessState::ResetAll() {
    for (ProcessState* p = first; p; p = p->next_) p->Reset();
}

}  // namespace Game::GlobalComponent
