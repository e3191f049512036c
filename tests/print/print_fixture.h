/*
 * Gives each print test a fresh engine that uses in-memory settings kept in a temporary folder of
 * its own, and collects each message the engine would show as "title: text" in messages_. SetUp
 * resets the engine before it installs the settings and the message hook. TearDown removes both
 * before it resets again, so engine state never carries from one test into the next.
 */
#pragma once
// A clean engine with its own settings for each test.
#include "print/engine.h"
#include "print/print_settings.h"

#include <QTemporaryDir>
#include <ostream>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace bedrivo::print::test {

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    settings_.SetSettingsFolder(dir_.path());
    SetSettings(&settings_);
    SetMessageFunction([this](const QString& title, const QString& text) { messages_ << title + QStringLiteral(": ") + text; });
  }
  void TearDown() override {
    SetMessageFunction({});
    SetSettings(nullptr);
    ResetEngine();
  }
  void Set(const char* key, const QString& value) { settings_.WriteString(QLatin1String(key), value); }
  // The company the printouts' heads show.
  void SetCompany() {
    Set("Firma_Navn", QStringLiteral("Fjordtre AS"));
    Set("Firma_PostNr", QStringLiteral("5003"));
    Set("Firma_PostSted", QStringLiteral("BERGEN"));
    Set("Firma_Telefon", QStringLiteral("55 11 22 33"));
    Set("Firma_OrgNr", QStringLiteral("987 654 321"));
    Set("Firma_Epost", QStringLiteral("post@fjordtre.no"));
  }

  QTemporaryDir dir_;
  MemorySettings settings_;
  QStringList messages_;
};

}  // namespace bedrivo::print::test
