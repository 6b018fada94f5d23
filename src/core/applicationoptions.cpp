#include "core/applicationoptions.h"

#include "platform/registry.h"

namespace core {

namespace {

const QString kBestFit = QStringLiteral("BestFit");
const QString kIsReqPass = QStringLiteral("IsReqPass");
const QString kLastSorting = QStringLiteral("LastSorting");
const QString kComma = QStringLiteral(",");

}  // namespace

TApplicationOptions::TApplicationOptions() : SortList{QStringLiteral("fio")} {}

bool TApplicationOptions::Load() {
    platform::RegistryKey key(platform::RegistryRoot::CurrentUser, platform::programKeyPath());
    if (key.valueExists(kBestFit)) BestFit = key.readBool(kBestFit);
    if (key.valueExists(kIsReqPass)) IsReqPass = key.readBool(kIsReqPass);
    if (key.valueExists(kLastSorting)) {
        const QString text = key.readString(kLastSorting);
        if (!text.isEmpty()) {
            SortList.clear();
            const int count = CountDelimitedWords(text, kComma);
            for (int n = 1; n <= count; ++n) SortList.append(ExtractDelimitedWord(n, text, kComma));
        }
    }
    return true;
}

bool TApplicationOptions::Save() {
    platform::RegistryKey key(platform::RegistryRoot::CurrentUser, platform::programKeyPath());
    key.writeInteger(kBestFit, BestFit ? 1 : 0);
    key.writeInteger(kIsReqPass, IsReqPass ? 1 : 0);
    key.writeString(kLastSorting, SortList.join(kComma));
    key.flush();
    return true;
}

int CountDelimitedWords(const QString& text, const QString& delimiters) {
    int count = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool delimiter = delimiters.contains(c);
        if (!delimiter && !inWord) ++count;
        inWord = !delimiter;
    }
    return count;
}

int FindDelimitedWord(int n, const QString& text, const QString& delimiters) {
    int count = 0;
    bool inWord = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool delimiter = delimiters.contains(text[i]);
        if (!delimiter && !inWord && ++count == n) return int(i) + 1;
        inWord = !delimiter;
    }
    return 0;
}

QString ExtractDelimitedWord(int n, const QString& text, const QString& delimiters) {
    const int start = FindDelimitedWord(n, text, delimiters);
    if (start == 0) return {};
    qsizetype end = start - 1;
    while (end < text.size() && !delimiters.contains(text[end])) ++end;
    return text.mid(start - 1, end - (start - 1));
}

}  // namespace core
