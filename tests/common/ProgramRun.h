// Runs one of the project's programs in a folder and keeps what it printed.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

struct TqmProgramRun {
    int status = -1;  // the exit status; -1 when the program did not end normally
    QByteArray output;
    std::string errors;
};

inline QStringList ArgumentList(const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    return list;
}

inline TqmProgramRun RunProgram(const QString& program, const std::string& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(QFile::decodeName(QByteArray::fromStdString(folder)));
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError().toStdString()};
}
