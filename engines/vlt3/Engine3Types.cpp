/*
 * Hands a run's messages to its reporter, dropping repeats of the out-of-memory box.
 */
#include "engines/vlt3/Engine3Types.h"

#include "platform/MemoryGuard.h"
#include "platform/MessageReporter.h"

namespace vlt3 {

void TEngine3Messages::Message(const char* text) const
{
    if (reporter)
        reporter->Message(text);
}

void TEngine3Messages::OutOfMemory()
{
    outOfMemory = true;
    if (outOfMemoryShown)
        return;
    // Set before Show, so a failure raised during that call opens no second box.
    outOfMemoryShown = true;
    if (reporter)
        reporter->Show(TMsgKind::Warning, OutOfMemoryCaption, OutOfMemoryText);
}

} // namespace vlt3
