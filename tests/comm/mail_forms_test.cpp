// The mail windows as a user meets them: "Send på epost" through the send window to a real
// SMTP server, the failure box with the server's answer (the message stays to send again),
// the mail program started with an argument list, the setup window's panels, what it
// stores, and its connection test.
#include "comm/ui/mail_forms.h"

#include "foundation/scripted_answers.h"
#include "foundation/settings_store.h"
#include "support/mail_servers.h"
#include "support/widgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace bedrivo::comm::ui {
namespace {

// servers_ is used from the static plain(), so it is a static member shared across the fixture's
// tests.
class MailFormsTest : public test::WithMailServers<::testing::Test> {
 protected:
  void SetUp() override {
    InstallMailWindows();
    ASSERT_TRUE(servers_->ok()) << servers_->error().toStdString();
    // Clears the settings store and points it at the temporary folder, then writes the plain
    // settings, so each test starts from the same mail setup aimed at the local plain SMTP port.
    ResetSettingsStore();
    Settings().SetSettingsFolder(dir_.path());
    Settings().OpenSettingsFile(dir_.filePath(QStringLiteral("kvistel.ini")));
    WriteMailSettings(plain());
  }
  static MailSettings plain() {
    // Only the sender address, display name and server are set; every other field keeps its
    // default.
    MailSettings s;
    s.personalEmail = QStringLiteral("salg@fjordtre.no");
    s.emailName = QStringLiteral("Fjordtre AS");
    s.serverName = QStringLiteral("127.0.0.1:%1").arg(servers_->plainPort());
    return s;
  }
  // Writes bytes under the temporary folder and returns the full path for use as an attachment.
  QString pdf(const QString& name, const QByteArray& bytes) {
    QFile f(dir_.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }
  // Runs fn once the modal window is up (it is shown by the call that follows).
  static void whenShown(QWidget* w, std::function<void()> fn) {
    // The timer stops on the first tick where w is visible and before fn runs, because fn may
    // send, close or spin a modal loop, and further ticks must not run fn again.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, w, fn] {
      if (!w->isVisible()) return;
      timer->stop();
      timer->deleteLater();
      fn();
    });
    timer->start(10);
  }

  QTemporaryDir dir_;
};

TEST_F(MailFormsTest, ComposeMailFillsTheSendWindowAndSendsOverSmtp) {
  SendMailForm* w = SendWindow();
  // A 15-byte header followed by 5000 bytes of 0x01 filler.
  const QString attachment = pdf(QStringLiteral("O1001.PDF"), QByteArray("%PDF-1.4 ordre\n", 15) + QByteArray(5000, '\x01'));
  // Counts messages already received so that message(before + 1) is the one this test sends.
  const int before = servers_->received();
  bool seen = false;
  whenShown(w, [&] {
    seen = true;
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ny epost"));
    EXPECT_EQ(w->recipientBox()->currentText(), QStringLiteral("kari@kunde.test"));
    EXPECT_EQ(w->subjectField()->text(), QStringLiteral("Ordre 1001"));
    EXPECT_EQ(w->attachmentField()->text(), attachment);
    EXPECT_TRUE(w->sendAction()->isEnabled());
    // Sending from inside the modal window closes it, which lets ComposeMail return.
    w->sendAction()->trigger();
  });
  ComposeMail(QStringLiteral("kari@kunde.test"), QStringLiteral("Ordre 1001"), QString(), attachment);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(w->isVisible());  // sent: the window closed
  const QJsonObject got = servers_->message(before + 1);
  const QJsonObject msg = got.value(QStringLiteral("message")).toObject();
  EXPECT_EQ(msg.value(QStringLiteral("subject")).toString(), QStringLiteral("Ordre 1001"));
  EXPECT_EQ(msg.value(QStringLiteral("from_name")).toString(), QStringLiteral("Fjordtre AS"));
  EXPECT_EQ(msg.value(QStringLiteral("attachments")).toArray().at(0).toObject().value(QStringLiteral("filename")).toString(),
            QStringLiteral("O1001.PDF"));
  EXPECT_EQ(LastEmailAddress(), QStringLiteral("kari@kunde.test"));

  // A call without a recipient (a document link) gets the last address; the send icon
  // follows the recipient field.
  whenShown(w, [&] {
    EXPECT_EQ(w->recipientBox()->currentText(), QStringLiteral("kari@kunde.test"));
    // The send action is enabled only while the recipient field is non-empty.
    w->recipientBox()->setCurrentText(QString());
    EXPECT_FALSE(w->sendAction()->isEnabled());
    w->recipientBox()->setCurrentText(QStringLiteral("per@kunde.test"));
    EXPECT_TRUE(w->sendAction()->isEnabled());
    // Rejecting closes without sending; the unchanged count below confirms it.
    w->reject();
  });
  ComposeMail(QString(), QStringLiteral("Linker"), QStringLiteral("Tegning: http://fjordtre.no/t.pdf"), QString());
  EXPECT_EQ(servers_->received(), before + 1);
}

TEST_F(MailFormsTest, AFailedSendShowsTheServersAnswerAndKeepsTheMessage) {
  ScriptedAnswers answers;
  SendMailForm* w = SendWindow();
  // The SMTP server refuses this recipient, and its 550 answer must appear in the error box.
  w->fill(QStringLiteral("ukjent@kunde.test"), QStringLiteral("Faktura 7"), QStringLiteral("Hei"), QString());
  w->show();
  const int before = servers_->received();
  EXPECT_FALSE(w->send());
  ASSERT_EQ(answers.messages().size(), 1);
  EXPECT_TRUE(answers.messages().at(0).startsWith(QStringLiteral("FEIL: Sending mislyktes ")));
  EXPECT_TRUE(answers.messages().at(0).contains(QStringLiteral("550 5.1.1 Ukjent mottaker")));
  EXPECT_EQ(w->subjectField()->text(), QStringLiteral("Faktura 7"));
  EXPECT_EQ(w->bodyField()->toPlainText(), QStringLiteral("Hei"));
  EXPECT_EQ(servers_->received(), before);

  // Corrected, the same message goes.
  w->recipientBox()->setCurrentText(QStringLiteral("kari@kunde.test"));
  EXPECT_TRUE(w->send());
  EXPECT_EQ(servers_->message(before + 1).value(QStringLiteral("message")).toObject().value(QStringLiteral("subject")).toString(),
            QStringLiteral("Faktura 7"));
  w->hide();
}

TEST_F(MailFormsTest, TheMailProgramGetsItsArgumentsWithoutAShell) {
  // A mail program on PATH that writes down the arguments it got, one a line.
  const QString bin = dir_.filePath(QStringLiteral("bin"));
  QDir().mkpath(bin);
  const QString record = dir_.filePath(QStringLiteral("args.txt"));
  QFile script(bin + QStringLiteral("/thunderbird"));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$MAIL_ARGS.part\"\nmv \"$MAIL_ARGS.part\" \"$MAIL_ARGS\"\n");
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray oldPath = qgetenv("PATH");
  // bin goes first on PATH, so the fake program is found before any installed one.
  qputenv("PATH", bin.toLocal8Bit() + ':' + oldPath);
  qputenv("MAIL_ARGS", record.toLocal8Bit());
  MailSettings s = plain();
  s.externalProgram = true;
  s.mailProgram = QStringLiteral("Thunderbird");
  WriteMailSettings(s);
  // The subject holds shell metacharacters; the expected record shows them arriving literally
  // inside one argument, which only holds if no shell interprets them.
  ComposeMail(QStringLiteral("kari@kunde.test"), QStringLiteral("Ordre 5; $(touch /tmp/x) `id`"), QString(),
              QStringLiteral("/tmp/O5.PDF"));
  // The program runs asynchronously, so this polls up to 10 s for its record.
  QDeadlineTimer deadline(10000);
  while (!QFile::exists(record) && !deadline.hasExpired()) QThread::msleep(20);
  qputenv("PATH", oldPath);
  QFile got(record);
  ASSERT_TRUE(got.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(got.readAll()),
            QStringLiteral("-compose\nto='kari@kunde.test',subject='Ordre 5; $(touch /tmp/x) `id`',attachment='/tmp/O5.PDF'\n"));
  // With an external program configured, the send window is never shown.
  EXPECT_FALSE(SendWindow()->isVisible());

  // A program that is not installed: the user is told.
  ScriptedAnswers answers;
  s.mailProgram = QStringLiteral("SeaMonkey");
  WriteMailSettings(s);
  // PATH holds only bin, so the other program cannot be found.
  qputenv("PATH", bin.toLocal8Bit());
  ComposeMail(QStringLiteral("kari@kunde.test"), QString(), QString(), QString());
  qputenv("PATH", oldPath);
  EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("FEIL: Finner ikke epostprogrammet seamonkey")});
}

TEST_F(MailFormsTest, SetupPanelsFollowTheChoicesAndClosingStoresThem) {
  MailSetupForm form;
  form.show();
  struct Case {
    const char* name;
    // Member-function pointer that returns the radio button to click for each case.
    QRadioButton* (MailSetupForm::*choice)() const;
    int login;
    bool programShown, serverShown, userShown;
  };
  const Case cases[] = {
      {"mail program", &MailSetupForm::programChoice, 1, true, false, false},
      {"server without login", &MailSetupForm::serverChoice, 0, false, true, false},
      {"server with login", &MailSetupForm::serverChoice, 1, false, true, true},
      {"smart sending with login", &MailSetupForm::smartChoice, 1, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (form.*c.choice)()->click();
    form.loginBox()->setCurrentIndex(c.login);
    // (On the tab "Sende", which need not be the one in front.)
    EXPECT_EQ(!form.programBox()->isHidden(), c.programShown);
    EXPECT_EQ(!form.serverPanel()->isHidden(), c.serverShown);
    EXPECT_EQ(!form.userPanel()->isHidden(), c.userShown);
  }
  form.serverChoice()->click();
  form.serverField()->setText(QStringLiteral("smtp.fjordtre.no:587"));
  form.userField()->setText(QStringLiteral("ola"));
  form.passwordField()->setText(QStringLiteral("hemmelig"));
  form.tlsBox()->setChecked(true);
  form.addressField()->setText(QStringLiteral("ola@fjordtre.no"));
  // loginBox is still at index 1 from the last case, hence authenticationType 1 in the stored
  // settings.
  form.accept();
  const MailSettings s = ReadMailSettings();
  EXPECT_EQ(s.serverName, QStringLiteral("smtp.fjordtre.no:587"));
  EXPECT_EQ(s.authenticationType, 1);
  EXPECT_EQ(s.serverPassword, QStringLiteral("hemmelig"));
  EXPECT_TRUE(s.requireTls);
  EXPECT_FALSE(s.externalProgram || s.smartSmtp);
  EXPECT_EQ(s.personalEmail, QStringLiteral("ola@fjordtre.no"));
  QFile file(Settings().UserFilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The password is stored, yet it must not appear as plain text in the user settings file.
  EXPECT_FALSE(file.readAll().contains("hemmelig"));
}

TEST_F(MailFormsTest, TheConnectionTestReportsWhatHappened) {
  struct Case {
    const char* name;
    int port;
    QString password;  // empty: no login
    bool ok;
    QString textStart;
  };
  const Case cases[] = {
      {"server answers", servers_->plainPort(), QString(), true, QStringLiteral("Tilkoblet 127.0.0.1:")},
      {"nothing listens", 1, QString(), false, QStringLiteral("Kan ikke koble til: 127.0.0.1:1\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MailSetupForm form;
    form.show();
    form.serverChoice()->click();
    form.serverField()->setText(QStringLiteral("127.0.0.1:%1").arg(c.port));
    MailTestForm* test = nullptr;
    QString text;
    QTimer poll;
    // Finds the test window among the form's children, waits until it is shown with its OK button
    // (the test has finished), captures the text and closes it. testServer blocks meanwhile,
    // keeping this timer running.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
      if (!test) test = form.findChild<MailTestForm*>();
      if (test && test->okButton()->isVisible() && test->isVisible()) {
        text = test->textLabel()->text();
        test->okButton()->click();
      }
    });
    poll.start(10);
    // testServer returns whether the connection succeeded.
    EXPECT_EQ(form.testServer(), c.ok);
    EXPECT_TRUE(text.startsWith(c.textStart)) << text.toStdString();
    form.reject();
  }
}

}  // namespace
}  // namespace bedrivo::comm::ui
