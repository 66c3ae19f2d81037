#pragma once
// Japanese texts for the strings that Qt WebEngine translates itself (the web view's context
// menu and page actions, the leave-page question, download failures). Debian ships no
// qtwebengine_ja catalogue; where one is installed it is loaded later and takes precedence.

#include <QTranslator>

class EngineTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
