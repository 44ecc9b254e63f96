/*
 * Supplies the answers given when no user is asked, and two reporters that fall back on them.
 * TRecordingReporter stores each message and replies from its queue of scripted answers, turning
 * to DefaultAnswer when the queue is empty. One mutex guards both of its containers, while
 * TLoggingReporter keeps no state.
 */
#include "platform/MessageReporter.h"

#include "platform/DebugOutput.h"

TMsgResult TMessageReporter::DefaultAnswer(TMsgButtons buttons)
{
    switch (buttons) {
    case TMsgButtons::Ok:
    case TMsgButtons::OkCancel:
        return TMsgResult::Ok;
    case TMsgButtons::YesNo:
    case TMsgButtons::YesNoCancel:
        return TMsgResult::No;
    }
    return TMsgResult::Ok;
}

// Recording and taking the answer happen under one lock, so concurrent callers get answers in the
// order their messages are stored. A scripted answer is returned as queued, without a check
// against buttons.
TMsgResult TRecordingReporter::Show(TMsgKind kind, const std::string& caption, const std::string& text,
                                    TMsgButtons buttons)
{
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back({kind, caption, text, buttons});
    if (!answers_.empty()) {
        TMsgResult r = answers_.front();
        answers_.pop_front();
        return r;
    }
    return DefaultAnswer(buttons);
}

void TRecordingReporter::QueueAnswer(TMsgResult answer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.push_back(answer);
}

// Returns a copy, which the caller can read while other threads go on adding messages.
std::vector<TRecordedMessage> TRecordingReporter::Messages() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

std::vector<std::string> TRecordingReporter::Texts() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    out.reserve(messages_.size());
    for (const auto& m : messages_)
        out.push_back(m.text);
    return out;
}

bool TRecordingReporter::Contains(const std::string& textPart) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& m : messages_)
        if (m.text.find(textPart) != std::string::npos)
            return true;
    return false;
}

size_t TRecordingReporter::Count() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_.size();
}

void TRecordingReporter::Clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.clear();
    // Unused answers go too, or the next Show would consume one left from before.
    answers_.clear();
}

TMsgResult TLoggingReporter::Show(TMsgKind, const std::string& caption, const std::string& text,
                                  TMsgButtons buttons)
{
    DebugOutput("MESSAGE " + caption + ": " + text);
    return DefaultAnswer(buttons);
}
