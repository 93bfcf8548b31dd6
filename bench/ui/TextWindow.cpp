// A second startup baseline: the least a window that shows text under a menu
// bar starts with. Its first label reads the font configuration and its first
// child reaches the accessibility bridge before the window is mapped, and the
// menu bar's own icon loads the image format plugins; the empty window does
// none of this before its map.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv)
{
    // As in the editor: the menu stays in the window, with no search for a
    // desktop-wide menu bar.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.setCentralWidget(new QLabel(QStringLiteral("category")));
    window.resize(504, 456);
    window.show();
    return QApplication::exec();
}
