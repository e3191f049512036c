// bedrivo-logviewer: shows a log file of the program.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("bedrivo-logviewer"));
  QString path = app.arguments().value(1);
  if (path.isEmpty()) path = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Åpne loggfil"), QString(),
                                                          QStringLiteral("Logg (*.log);;Alle filer (*)"));
  if (path.isEmpty()) return 0;
  QFile f(path);
  QPlainTextEdit view;
  view.setReadOnly(true);
  view.setWindowTitle(QStringLiteral("Loggviser - ") + path);
  if (f.open(QIODevice::ReadOnly)) view.setPlainText(QString::fromUtf8(f.readAll()));
  else view.setPlainText(QStringLiteral("FEIL: kan ikke lese ") + path);
  view.resize(900, 600);
  view.show();
  return app.exec();
}
