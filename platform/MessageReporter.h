#pragma once
// The message reporter: the one way non-GUI code shows the modal message boxes of the
// program. The program installs a Qt implementation (QMessageBox on the GUI thread);
// headless code and tests use TRecordingReporter or TLoggingReporter.
#include <deque>
#include <mutex>
#include <string>
#include <vector>

enum class TMsgKind { Information, Warning, Error, Question };
enum class TMsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class TMsgResult { Ok, Cancel, Yes, No };

class TMessageReporter {
public:
    virtual ~TMessageReporter() = default;

    // Shows a modal message and returns the user's answer. May be called from any
    // thread; an implementation that cannot ask returns DefaultAnswer(buttons).
    virtual TMsgResult Show(TMsgKind kind, const std::string& caption, const std::string& text,
                            TMsgButtons buttons = TMsgButtons::Ok) = 0;

    // A plain message box with the application's caption (empty caption).
    void Message(const std::string& text) { Show(TMsgKind::Information, std::string(), text); }
    void Error(const std::string& caption, const std::string& text) { Show(TMsgKind::Error, caption, text); }
    bool AskYesNo(const std::string& caption, const std::string& text)
    {
        return Show(TMsgKind::Question, caption, text, TMsgButtons::YesNo) == TMsgResult::Yes;
    }

    // The answer taken when nobody can be asked: Ok, or No where Ok is not offered.
    static TMsgResult DefaultAnswer(TMsgButtons buttons);
};

struct TRecordedMessage {
    TMsgKind kind;
    std::string caption;
    std::string text;
    TMsgButtons buttons;
};

// Records every message (thread-safe) and answers from a queue of scripted answers,
// falling back to the default answer.
class TRecordingReporter final : public TMessageReporter {
public:
    TMsgResult Show(TMsgKind kind, const std::string& caption, const std::string& text,
                    TMsgButtons buttons = TMsgButtons::Ok) override;

    void QueueAnswer(TMsgResult answer);
    std::vector<TRecordedMessage> Messages() const;
    std::vector<std::string> Texts() const;
    bool Contains(const std::string& textPart) const;
    size_t Count() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<TRecordedMessage> messages_;
    std::deque<TMsgResult> answers_;
};

// Writes every message to the debug output and answers with the default answer.
class TLoggingReporter final : public TMessageReporter {
public:
    TMsgResult Show(TMsgKind kind, const std::string& caption, const std::string& text,
                    TMsgButtons buttons = TMsgButtons::Ok) override;
};
