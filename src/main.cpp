/*
 * Registers the content before RunApp starts and returns its exit code.
 */
#include "Content.h"
#include "platform/app/App.h"

int main(int argc, char** argv) {
    content::RegisterContent();
    return platform::RunApp(argc, argv);
}
