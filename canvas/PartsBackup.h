#pragma once
// A copy of the session's parts and of everything that adding a part and preparing the
// parts write: the part sets (deep copies, so that edits in place of a shared contour do not
// reach the copy), the per-part and per-contour tables, the part lists, counters and the
// focus. A command that must be all or nothing takes one before its first change and puts it
// back when a later step fails. About 35 MB for a full session (the quantity records and the
// contour role tables); held on the heap. GUI thread; no worker may use the part sets.
#include <memory>

class TNestingSession;

class TPartsBackup {
public:
    explicit TPartsBackup(TNestingSession& s);
    ~TPartsBackup();
    TPartsBackup(const TPartsBackup&) = delete;
    TPartsBackup& operator=(const TPartsBackup&) = delete;

    // Puts the copy back into the session it was taken from; once (the copy is moved in).
    // Does not throw.
    void Restore(TNestingSession& s);

private:
    struct TData;
    std::unique_ptr<TData> d_;
};
