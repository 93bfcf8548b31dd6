// Loads the set named on the command line into a document, as the window's
// Load does, pages forward and back, and prints what the window would show:
// run by the test that limits the address space of a load.
#include <cstdio>

#include "FakeTriviaView.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    TFakeTriviaView view;
    TCopyBuffer clip;
    TTriviaDocument doc(view, clip);
    view.Attach(doc);
    doc.LoadFile(TFileName(argv[1]));
    doc.NextQuestion();
    doc.PreviousQuestion();
    std::printf("questions %zu\ntitle %s\n", doc.Questions().size(), view.title.c_str());
    for (const std::string& error : view.errors)
        std::printf("error %s\n", error.c_str());
    return 0;
}
