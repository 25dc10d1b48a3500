#include "app/startup.h"
#include "platform/qt_platform.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    const QString problem = app::displayProblem(QProcessEnvironment::systemEnvironment());
    if (!problem.isEmpty()) {
        std::fputs(problem.toLocal8Bit().constData(), stderr);
        std::fputc('\n', stderr);
        return 2;
    }
    QApplication application(argc, argv);
    app::prepareApplication(application);
    platform::QtPlatform platform;
    return app::runProgram(platform.get(), QDir::currentPath(), app::StartupHooks::standard());
}
