#pragma once
// A stand-in for the desktop's opener (platform/UrlOpener.h): it records every address it is
// asked to open and answers as told. Install it with SetUrlOpener and put the previous
// opener back afterwards.
#include "platform/UrlOpener.h"

#include <QUrl>
#include <vector>

class TRecordingUrlOpener final : public TUrlOpener {
public:
    bool Open(const QUrl& url) override
    {
        opened.push_back(url);
        return answer;
    }
    std::vector<QUrl> opened;
    bool answer = true;
};
