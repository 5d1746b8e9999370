// malloc_trim: glibc returns free pages inside the heap too, not only its top.
#include "heap_release.h"

#include <malloc.h>

namespace platform {

void releaseFreeHeap() {
    malloc_trim(0);
}

}  // namespace platform
