#pragma once
// Line-oriented text files with the program's uniform error messages: every failure counts
// as an error in the log, keeps the I/O error number as LastResult() and shows a message
// box titled "FEIL" (through the dialog provider).
#include <QFile>
#include <QString>
#include <memory>

namespace bedrivo {

class TextFileIO {
 public:
  TextFileIO() = default;
  ~TextFileIO();
  TextFileIO(const TextFileIO&) = delete;
  TextFileIO& operator=(const TextFileIO&) = delete;

  int OpenRead(const QString& file);     // "Feil under åpning av <file>  (FEILNR.: n)"
  int OpenAppend(const QString& file);   // "Feil under åpning av <file>  (n)"
  int Create(const QString& file);       // "Feil under oppretting av ny fil: <file>  (n)"
  int Close();                           // "Feil under lukking av fil"
  // Next line with blanks at both ends removed; false at the end of the file or on error.
  bool ReadLine(QString* line);
  bool AtEnd() const;
  int WriteLine(const QString& line);
  int LastResult() const { return lastResult_; }
  bool IsOpen() const { return file_ != nullptr; }

  // Appends one line (creating the file when missing).
  static int AppendLine(const QString& file, const QString& line);

 private:
  int fail(const QString& message, int number);
  std::unique_ptr<QFile> file_;
  QByteArray pending_;   // undecoded bytes read ahead
  bool utf8_ = true;     // decided on the first read
  bool decided_ = false;
  int lastResult_ = 0;
};

}  // namespace bedrivo
