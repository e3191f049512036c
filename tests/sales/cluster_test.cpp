// The program on a cluster of three database servers (Galera) on this machine: four
// workstations, each its own bedrivo-cli process, create, deliver, invoice and approve
// orders spread over the three nodes; then one node is killed (kill -9) in the middle of a
// run and started again. No number is drawn twice, every line is on one invoice of its own
// order, the stock is what the deliveries took, and every node holds every committed
// document. Skipped without the package galera-4.
#include "db/connection.h"
#include "db/local_cluster.h"
#include "db/local_server.h"
#include "support/program_run.h"
#include "support/test_database.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <csignal>
#include <mutex>
#include <thread>

using namespace bedrivo;

namespace {

constexpr const char* kDatabase = "klynge";
// BEDRIVO_CLUSTER_ROUNDS=n makes the four workstations' run longer, to hunt a rare fault;
// BEDRIVO_CLUSTER_LOG=1 prints the programs' retries of a run that passed.
constexpr int kWorkers = 4;
const int kRounds = std::max(qEnvironmentVariableIntValue("BEDRIVO_CLUSTER_ROUNDS"), 2);

class ClusterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (db::LocalCluster::findProvider().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("rsync")).isEmpty())
      return;
    folder_ = new QTemporaryDir(QStringLiteral("/tmp/bedrivo-klynge-XXXXXX"));
    db::LocalCluster::Options o;
    o.folder = folder_->path();
    o.nodes = 3;
    o.fastUnsafe = true;
    cluster_ = new db::LocalCluster(o);
    if (!cluster_->start()) error_ = cluster_->lastError();
  }
  static void TearDownTestSuite() {
    if (cluster_) cluster_->stop();
    delete cluster_;
    delete folder_;
    cluster_ = nullptr;
    folder_ = nullptr;
  }

  void SetUp() override {
    if (!cluster_) GTEST_SKIP() << "galera-4 (or rsync) is not installed";
    ASSERT_TRUE(error_.isEmpty()) << error_.toStdString();
    db::Connection& c = root(1);
    ASSERT_TRUE(c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(QLatin1String(kDatabase))));
    ASSERT_TRUE(c.exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_danish_ci")
                           .arg(QLatin1String(kDatabase))));
    ASSERT_TRUE(c.exec(QStringLiteral("USE %1").arg(QLatin1String(kDatabase))));
    QString error;
    ASSERT_TRUE(test::LoadSqlFile(c, test::SourcePath(QStringLiteral("schema/bedrivo.sql")), &error))
        << error.toStdString();
    exec(QStringLiteral("DROP USER IF EXISTS 'selger'@'127.0.0.1'"));
    exec(QStringLiteral("CREATE USER 'selger'@'127.0.0.1' IDENTIFIED BY 'passord'"));
    exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1.* TO 'selger'@'127.0.0.1'")
             .arg(QLatin1String(kDatabase)));
    QString rights;
    for (const char* t : {"orders", "items", "invoice", "entries", "accounts", "product", "company", "users"})
      rights += QString::fromLatin1(t) + QStringLiteral("=RWDI;\r\n");
    ASSERT_TRUE(c.execParams(QStringLiteral("INSERT INTO users (username, initials, realname, parameter, activ) "
                                            "VALUES ('selger', 'SEL', 'Selger', ?, 1)"),
                             {rights}));
    exec(QStringLiteral("INSERT INTO accounts (account, bankaccount, sum) VALUES (3000,0,0), (1500,0,0), (1920,1,0)"));
    exec(QStringLiteral("INSERT INTO company SET companyname='Nettbutikken AS', city='Oslo'"));
    company_ = static_cast<qint64>(c.lastInsertId());
    exec(QStringLiteral("INSERT INTO product SET productcode='P1', producttext='Vare', instock=1000, price=10, "
                        "real_cost=1, piece='STK'"));
    exec(QStringLiteral("INSERT INTO product SET productcode='P2', producttext='Vare', instock=1000, price=20, "
                        "real_cost=1, piece='STK'"));
    QFile ini(home_.filePath(QStringLiteral("kvistel.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[STANDARD]\r\nPosteringKontoFaktura=3000\r\nPosteringKontoFordring=1500\r\nPosteringKontoBank=1920\r\n");
  }

  // Root on one node, through its socket, in the test's database once made.
  db::Connection& root(int node) {
    std::unique_ptr<db::Connection>& c = roots_[node - 1];
    if (!c || !c->isOpen()) {
      c = std::make_unique<db::Connection>();
      db::ConnectionParams p;
      p.socket = cluster_->nodeSocket(node);
      p.user = QStringLiteral("root");
      EXPECT_TRUE(c->open(p)) << c->lastError().toStdString();
      c->exec(QStringLiteral("USE %1").arg(QLatin1String(kDatabase)));
      // Its statements see every write the cluster has committed, whichever node took it.
      c->exec(QStringLiteral("SET SESSION wsrep_sync_wait=7"));
    }
    return *c;
  }
  void exec(const QString& sql) { EXPECT_TRUE(root(1).exec(sql)) << root(1).lastError().toStdString() << " in " << sql.toStdString(); }
  QString one(int node, const QString& query) {
    db::Result r;
    EXPECT_TRUE(root(node).query(query, r)) << root(node).lastError().toStdString() << " in " << query.toStdString();
    return r.rowCount() ? r.value(0, 0).toString() : QString();
  }

  // One workstation's step on the cluster, the node list starting at its own node.
  test::ProgramRun run(int node, const QStringList& args) {
    const QStringList all = args + QStringList{QStringLiteral("--server"), cluster_->serverText(node),
                                               QStringLiteral("--database"), QLatin1String(kDatabase),
                                               QStringLiteral("--settings"), home_.filePath(QStringLiteral("kvistel.ini")),
                                               QStringLiteral("--user"), QStringLiteral("selger"),
                                               QStringLiteral("--password"), QStringLiteral("passord"),
                                               QStringLiteral("--verbose")};
    test::ProgramRun r = test::RunProgram(QStringLiteral(BEDRIVO_CLI), all, home_.path(), home_.path());
    QStringList noted;
    for (const QString& line : r.err.split(QLatin1Char('\n')))
      if (line.contains(QStringLiteral("FEIL")) || line.contains(QStringLiteral("ADVARSEL"))) noted << line;
    if (!noted.isEmpty()) {
      std::lock_guard<std::mutex> lock(m_);
      logged_ << args.join(QLatin1Char(' ')) + QStringLiteral(" (node %1):").arg(node) << noted;
    }
    return r;
  }

  // Four workers, worker w on node w % 3 + 1: create, deliver, invoice, approve. The
  // numbers of the documents made are collected; failures too.
  void work(const std::function<void(int done)>& afterStep = nullptr) {
    std::atomic<int> done{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
      workers.emplace_back([&, w] {
        const int node = w % 3 + 1;
        const auto step = [&](const QStringList& args) {
          const test::ProgramRun r = run(node, args);
          {
            std::lock_guard<std::mutex> lock(m_);
            if (r.exit != 0) failures_ << args.join(QLatin1Char(' ')) + QStringLiteral(": ") + r.err;
          }
          if (afterStep) afterStep(++done);
          return r.exit == 0 ? r.out : QString();
        };
        for (int round = 0; round < kRounds; ++round) {
          const QString order = step({QStringLiteral("orders"), QStringLiteral("create"), QStringLiteral("--company"),
                                      QString::number(company_), QStringLiteral("--line"),
                                      QStringLiteral("P1:%1").arg(w + 1), QStringLiteral("--line"),
                                      QStringLiteral("P2:%1").arg(round + 1)});
          if (order.isEmpty()) continue;
          {
            std::lock_guard<std::mutex> lock(m_);
            orders_ << order;
          }
          step({QStringLiteral("orders"), QStringLiteral("deliver"), order});
          const QString invoice = step({QStringLiteral("orders"), QStringLiteral("invoice"), order});
          if (invoice.isEmpty()) continue;
          {
            std::lock_guard<std::mutex> lock(m_);
            invoices_ << invoice;
          }
          step({QStringLiteral("invoices"), QStringLiteral("approve"), invoice});
        }
      });
    }
    for (std::thread& t : workers) t.join();
  }

  // What must hold on every node, and the same rows everywhere.
  void checkInvariants() {
    QString first;
    for (int node = 1; node <= 3; ++node) {
      SCOPED_TRACE(QStringLiteral("node %1").arg(node).toStdString());
      for (const char* table : {"orders", "invoice"})
        EXPECT_EQ(one(node, QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT ordernumber) FROM %1").arg(QLatin1String(table))),
                  QStringLiteral("0"))
            << table;
      EXPECT_EQ(one(node, QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT entryno) FROM entries")), QStringLiteral("0"));
      // Every line of an invoiced order on an invoice, and each invoice made from one order.
      EXPECT_EQ(one(node, QStringLiteral("SELECT COUNT(*) FROM items i JOIN orders o ON o.id=i.orderid WHERE "
                                         "o.status='Faktura' AND (i.invoiceid IS NULL OR i.invoiceid=0)")),
                QStringLiteral("0"));
      EXPECT_EQ(one(node, QStringLiteral("SELECT COUNT(*) FROM (SELECT invoiceid FROM items WHERE invoiceid>0 GROUP BY "
                                         "invoiceid HAVING COUNT(DISTINCT orderid)>1) x")),
                QStringLiteral("0"));
      EXPECT_EQ(one(node, QStringLiteral("SELECT COUNT(*) FROM items WHERE invoiceid>0 AND invoiceid NOT IN "
                                         "(SELECT id FROM invoice)")),
                QStringLiteral("0"));
      // Stock: what the deliveries booked.
      for (const char* code : {"P1", "P2"})
        EXPECT_EQ(one(node, QStringLiteral("SELECT p.instock + (SELECT COALESCE(SUM(volume),0) FROM items WHERE "
                                           "productcode=p.productcode) FROM product p WHERE productcode='%1'")
                                .arg(QLatin1String(code)))
                      .toDouble(),
                  1000)
            << code;
      // Every document a workstation was told about is here.
      for (const QString& n : orders_)
        EXPECT_EQ(one(node, QStringLiteral("SELECT COUNT(*) FROM orders WHERE ordernumber='%1'").arg(n)), QStringLiteral("1"))
            << "order " << n.toStdString();
      for (const QString& n : invoices_)
        EXPECT_EQ(one(node, QStringLiteral("SELECT COUNT(*) FROM invoice WHERE ordernumber='%1'").arg(n)), QStringLiteral("1"))
            << "invoice " << n.toStdString();
      const QString sums = one(node, QStringLiteral(
          "SELECT CONCAT((SELECT COUNT(*) FROM orders), '/', (SELECT COUNT(*) FROM invoice), '/', (SELECT COUNT(*) "
          "FROM entries), '/', (SELECT COUNT(*) FROM items), '/', (SELECT SUM(CRC32(CONCAT_WS('|', id, ordernumber, "
          "status))) FROM orders), '/', (SELECT SUM(CRC32(CONCAT_WS('|', id, orderid, invoiceid, volume))) FROM items))"));
      if (node == 1) first = sums;
      else EXPECT_EQ(sums.toStdString(), first.toStdString());
    }
  }

  static inline QTemporaryDir* folder_ = nullptr;
  static inline db::LocalCluster* cluster_ = nullptr;
  static inline QString error_;
  std::unique_ptr<db::Connection> roots_[3];
  QTemporaryDir home_;
  qint64 company_ = 0;
  // What the programs logged of their failures and retries (their log echoed on stderr),
  // for the report of a failed run.
  QString failureLog() {
    std::lock_guard<std::mutex> lock(m_);
    return logged_.join(QLatin1Char('\n'));
  }

  std::mutex m_;
  QStringList failures_, orders_, invoices_, logged_;
};

TEST_F(ClusterTest, FourWorkstationsOnThreeNodesNeverShareANumberOrALine) {
  work();
  EXPECT_TRUE(failures_.isEmpty()) << failures_.join(QLatin1Char('\n')).toStdString() << "\n"
                                   << failureLog().toStdString();
  EXPECT_EQ(orders_.size(), kWorkers * kRounds);
  EXPECT_EQ(invoices_.size(), kWorkers * kRounds);
  SCOPED_TRACE((QStringLiteral("invoices told: ") + invoices_.join(QLatin1Char(' ')) + QLatin1Char('\n') + failureLog()).toStdString());
  checkInvariants();
  if (qEnvironmentVariableIsSet("BEDRIVO_CLUSTER_LOG")) std::cerr << "RETRYLOG\n" << failureLog().toStdString() << "\n";
}

// A workstation whose invoice loses against another node in the middle of its transaction
// (the other node takes the next invoice number meanwhile) makes the invoice again from the
// start: the number it reports is the number of the invoice that holds its order's lines,
// and the order is "Faktura" only with its lines on it. A trigger holds the transaction
// open at one of its steps until the other node has written.
TEST_F(ClusterTest, AnInvoiceThatLosesToAnotherNodeIsMadeAgainWhole) {
  exec(QStringLiteral("CREATE TABLE hold (id INT PRIMARY KEY, armed INT NOT NULL)"));
  const struct {
    const char* table;
    const char* event;
  } steps[] = {{"invoice", "AFTER INSERT"}, {"items", "AFTER UPDATE"}, {"orders", "AFTER UPDATE"}};
  int taken = 0;  // the numbers the other node took
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.table) + " " + step.event);
    exec(QStringLiteral("REPLACE INTO hold VALUES (1, 0)"));
    exec(QStringLiteral("DROP TRIGGER IF EXISTS hold_step"));
    exec(QStringLiteral("CREATE TRIGGER hold_step %1 ON %2 FOR EACH ROW BEGIN IF (SELECT armed FROM hold WHERE id=1) "
                        "THEN DO SLEEP(3); END IF; END")
             .arg(QLatin1String(step.event), QLatin1String(step.table)));
    const test::ProgramRun made = run(1, {QStringLiteral("orders"), QStringLiteral("create"), QStringLiteral("--company"),
                                          QString::number(company_), QStringLiteral("--line"), QStringLiteral("P1:2"),
                                          QStringLiteral("--line"), QStringLiteral("P2:1")});
    ASSERT_EQ(made.exit, 0) << made.err.toStdString();
    const QString order = made.out;
    exec(QStringLiteral("UPDATE hold SET armed=1"));
    // Node 2 must see the armed flag before node 1's workstation starts.
    ASSERT_EQ(one(2, QStringLiteral("SELECT armed FROM hold")), QStringLiteral("1"));

    test::ProgramRun invoiced;
    std::thread workstation([&] { invoiced = run(1, {QStringLiteral("orders"), QStringLiteral("invoice"), order}); });
    // Once the workstation sleeps in its step, another node takes the next invoice number.
    bool held = false;
    for (int i = 0; i < 200 && !held; ++i) {
      held = one(1, QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE 'DO SLEEP%'"))
                 .toInt() > 0;
      if (!held) QThread::msleep(50);
    }
    EXPECT_TRUE(held);
    EXPECT_TRUE(root(2).exec(QStringLiteral("UPDATE hold SET armed=0"))) << root(2).lastError().toStdString();
    EXPECT_TRUE(root(2).exec(QStringLiteral("UPDATE counters SET lastnumber=lastnumber+1 WHERE kind='invoice'")))
        << root(2).lastError().toStdString();
    ++taken;
    workstation.join();

    ASSERT_EQ(invoiced.exit, 0) << invoiced.err.toStdString();
    const QString number = invoiced.out;
    const QString orderId = one(1, QStringLiteral("SELECT id FROM orders WHERE ordernumber='%1'").arg(order));
    const QString invoiceId = one(1, QStringLiteral("SELECT id FROM invoice WHERE ordernumber='%1'").arg(number));
    ASSERT_FALSE(invoiceId.isEmpty()) << "reported invoice " << number.toStdString() << " does not exist";
    for (int node = 1; node <= 3; ++node) {
      SCOPED_TRACE(QStringLiteral("node %1").arg(node).toStdString());
      EXPECT_EQ(one(node, QStringLiteral("SELECT COUNT(*) FROM invoice WHERE ordernumber='%1'").arg(number)),
                QStringLiteral("1"));
      EXPECT_EQ(one(node, QStringLiteral("SELECT status FROM orders WHERE id=%1").arg(orderId)), QStringLiteral("Faktura"));
      EXPECT_EQ(one(node, QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1 AND invoiceid=%2").arg(orderId, invoiceId)),
                QStringLiteral("2"));
      EXPECT_EQ(one(node, QStringLiteral("SELECT COUNT(DISTINCT invoiceid) FROM items WHERE orderid=%1").arg(orderId)),
                QStringLiteral("1"));
    }
    // The number the other node took is not the one reported, and none is drawn twice.
    EXPECT_EQ(one(1, QStringLiteral("SELECT lastnumber FROM counters WHERE kind='invoice'")), number);
    EXPECT_EQ(one(1, QStringLiteral("SELECT COUNT(*) FROM invoice")).toInt() + taken, number.toInt());
  }
  exec(QStringLiteral("DROP TRIGGER IF EXISTS hold_step"));
  if (qEnvironmentVariableIsSet("BEDRIVO_CLUSTER_LOG")) std::cerr << "RETRYLOG\n" << failureLog().toStdString() << "\n";
}

// A node undoes a transaction when another node changed the same row first, and says so on
// the session's next command. Around the close of a prepared statement (a command the
// server does not answer) that news must not be lost: the statement reports the conflict,
// the later statements are refused and none of them is committed on its own. Here the other
// node wins just before the close.
TEST_F(ClusterTest, AConflictArrivingAsAStatementClosesEndsTheTransaction) {
  db::Connection a;
  db::ConnectionParams p;
  p.socket = cluster_->nodeSocket(1);
  p.user = QStringLiteral("root");
  p.database = QLatin1String(kDatabase);
  ASSERT_TRUE(a.open(p)) << a.lastError().toStdString();
  db::Result idResult;
  ASSERT_TRUE(a.query(QStringLiteral("SELECT CONNECTION_ID()"), idResult));
  const QString session = idResult.value(0, 0).toString();
  const int before = one(1, QStringLiteral("SELECT lastnumber FROM counters WHERE kind='offer'")).toInt();

  bool armed = false, undone = false;
  a.setBeforeStatementClose([&] {
    if (!armed) return;
    armed = false;
    // Another node takes the same counter; this node undoes the session's transaction.
    EXPECT_TRUE(root(2).exec(QStringLiteral("UPDATE counters SET lastnumber=lastnumber+100 WHERE kind='offer'")))
        << root(2).lastError().toStdString();
    for (int i = 0; i < 400 && !undone; ++i) {
      undone = one(1, QStringLiteral("SELECT COUNT(*) FROM information_schema.INNODB_TRX WHERE trx_mysql_thread_id=%1")
                          .arg(session)) == QStringLiteral("0");
      if (!undone) QThread::msleep(25);
    }
  });
  {
    db::TransactionGuard tx(a);
    ASSERT_TRUE(tx.ok());
    armed = true;
    EXPECT_FALSE(a.execParams(QStringLiteral("UPDATE counters SET lastnumber=lastnumber+1 WHERE kind=?"),
                              {QStringLiteral("offer")}));
    EXPECT_TRUE(undone);
    EXPECT_FALSE(a.execParams(QStringLiteral("INSERT INTO counters (kind, lastnumber) VALUES (?, 1)"),
                              {QStringLiteral("probe")}));
    EXPECT_FALSE(tx.commit());
  }
  EXPECT_TRUE(a.transactionEndedByConflict());
  EXPECT_TRUE(a.lastTransactionMayRunAgain());
  for (int node = 1; node <= 3; ++node) {
    SCOPED_TRACE(QStringLiteral("node %1").arg(node).toStdString());
    EXPECT_EQ(one(node, QStringLiteral("SELECT lastnumber FROM counters WHERE kind='offer'")).toInt(), before + 100);
    EXPECT_EQ(one(node, QStringLiteral("SELECT COUNT(*) FROM counters WHERE kind='probe'")), QStringLiteral("0"));
  }
}

TEST_F(ClusterTest, ANodeKilledInTheMiddleRejoinsAndLosesNothing) {
  const qint64 pid = cluster_->nodePid(2);
  ASSERT_GT(pid, 0);
  std::atomic<bool> killed{false};
  // Killed once a few steps have run, while the others go on.
  work([&](int done) {
    if (done == 3 && !killed.exchange(true)) ::kill(static_cast<pid_t>(pid), SIGKILL);
  });
  ASSERT_TRUE(killed.load());
  // A step whose node died under it may fail (its COMMIT's fate unknown, or the node gone);
  // nothing else may.
  EXPECT_LE(failures_.size(), kWorkers) << failures_.join(QLatin1Char('\n')).toStdString();
  EXPECT_GE(orders_.size(), kWorkers * kRounds - kWorkers);
  roots_[1].reset();
  ASSERT_TRUE(cluster_->startNode(2)) << cluster_->lastError().toStdString();
  // A broken invariant is read with the steps that failed and what the programs logged.
  SCOPED_TRACE((failures_.join(QLatin1Char('\n')) + QLatin1Char('\n') + failureLog()).toStdString());
  checkInvariants();
}

}  // namespace
