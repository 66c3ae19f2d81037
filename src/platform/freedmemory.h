#pragma once
// Gives the heap's free pages back to the system a moment after a burst of releases (pages
// hidden or discarded): glibc keeps what the engine frees in the middle of its heaps for later.

namespace FreedMemory {

// Returns the free pages about a second after the last such call.
void ReturnSoon();

} // namespace FreedMemory
