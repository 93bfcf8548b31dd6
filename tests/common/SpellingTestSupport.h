// The small dictionary the spelling tests use, so that they do not depend on
// the languages installed: a copy of tests/data/spelling in a scratch folder
// made Enchant's configuration folder, where it also keeps the personal word
// list. Programs the test starts inherit it.
#pragma once

#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TqmTestDictionary {
public:
    static constexpr const char* Language = "xx_TEST";

    TqmTestDictionary()
    {
        const QString hunspell = dir_.filePath(QStringLiteral("hunspell"));
        QDir().mkpath(hunspell);
        for (const char* ending : {".aff", ".dic"}) {
            const QString name = QString::fromLatin1(Language) + QLatin1String(ending);
            QFile::copy(QStringLiteral(TRIVIA_SPELLING_DATA "/hunspell/") + name, hunspell + QLatin1Char('/') + name);
        }
        qputenv("ENCHANT_CONFIG_DIR", dir_.path().toLocal8Bit());
    }
    ~TqmTestDictionary() { qunsetenv("ENCHANT_CONFIG_DIR"); }
    TqmTestDictionary(const TqmTestDictionary&) = delete;
    TqmTestDictionary& operator=(const TqmTestDictionary&) = delete;

    std::string Folder() const { return dir_.path().toStdString(); }

private:
    QTemporaryDir dir_;
};
