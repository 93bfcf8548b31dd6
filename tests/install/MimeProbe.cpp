// Prints, for each file named, the MIME type the shared database gives it and
// whether that type is a kind of text/plain: how a file manager sees the file.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QMimeDatabase database;
    for (const QString& file : QCoreApplication::arguments().mid(1)) {
        const QMimeType type = database.mimeTypeForFile(file);
        out << type.name() << (type.inherits(QStringLiteral("text/plain")) ? " text" : " not-text") << '\n';
    }
    return 0;
}
