#pragma once
// Real SMTP servers on 127.0.0.1 (Python's aiosmtpd, tests/support/mail_servers.py) with a
// test certificate made by openssl, and a DNS server answering MX questions for them.
// Every message they receive is read with Python's MIME parser; the tests get that reading.
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace bedrivo::test {

class MailServers {
 public:
  MailServers();
  ~MailServers();
  MailServers(const MailServers&) = delete;
  MailServers& operator=(const MailServers&) = delete;

  // False (with the reason in error()) when the servers could not start.
  bool ok() const { return ok_; }
  QString error() const { return error_; }

  int plainPort() const { return plain_; }  // no TLS, no login
  int tlsPort() const { return tls_; }      // STARTTLS offered
  int loginPort() const { return login_; }  // STARTTLS, then login required
  int dnsPort() const { return dns_; }
  QString certificate() const;  // the servers' certificate, to trust as a CA
  static QString user() { return QStringLiteral("ola"); }
  static QString password() { return QStringLiteral("hemmelig ø&1"); }

  // Number of messages received so far.
  int received() const;
  // The n-th message (1-based) as the servers read it; waits up to 10 s for it to arrive.
  QJsonObject message(int n) const;
  // The raw bytes of the n-th message.
  QByteArray raw(int n) const;

 private:
  QTemporaryDir dir_;
  QProcess process_;
  bool ok_ = false;
  QString error_;
  int plain_ = 0, tls_ = 0, login_ = 0, dns_ = 0;
};

// A test suite (on Base) with the servers, started once for the suite.
template <class Base>
class WithMailServers : public Base {
 protected:
  static void SetUpTestSuite() {
    Base::SetUpTestSuite();
    servers_ = new MailServers();
  }
  static void TearDownTestSuite() {
    delete servers_;
    servers_ = nullptr;
    Base::TearDownTestSuite();
  }
  inline static MailServers* servers_ = nullptr;
};

}  // namespace bedrivo::test
