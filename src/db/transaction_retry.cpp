#include "db/transaction_retry.h"

#include "db/connection.h"
#include "foundation/ask.h"
#include "foundation/log.h"

#include <QRandomGenerator>
#include <QThread>

#include <algorithm>

namespace bedrivo::db {

QString CommitUnknownText() {
  return QStringLiteral("Forbindelsen til databasen ble brutt mens endringen ble lagret, så det er uvisst om den "
                        "kom med. Se etter i listen før du prøver igjen.");
}

bool RunTransaction(Connection& c, const QString& what, const std::function<void(QString* why)>& body,
                    const std::function<void()>& reset, QString* why) {
  for (int attempt = 1;; ++attempt) {
    why->clear();
    // What the steps show is held until it is known whether this try counts.
    FailureHold hold;
    {
      TransactionGuard tx(c);
      if (!tx.ok()) *why = c.lastError();
      if (why->isEmpty()) body(why);
      if (why->isEmpty() && !tx.commit()) *why = c.lastError();
    }  // rolled back here unless committed
    if (why->isEmpty()) {
      hold.Release();  // a step's notice on a transaction that went through
      return true;
    }
    if (c.commitOutcomeUnknown()) {
      hold.Release();
      *why = CommitUnknownText();
      return false;
    }
    if (!c.lastTransactionMayRunAgain()) {
      hold.Release();
      return false;
    }
    const bool conflict = c.lastWasLockConflict() || c.transactionEndedByConflict();
    if (attempt >= kTransactionAttempts) {
      hold.Release();
      if (conflict) *why = LockConflictText();
      return false;
    }
    hold.Drop();  // this try is undone and runs again
    // The server's own reason, also when a step reported the conflict in its words.
    QString reason = *why;
    if (conflict && !reason.contains(c.lastError())) reason += QStringLiteral(" (") + c.lastError() + QLatin1Char(')');
    WriteLog(QStringLiteral("ADVARSEL: ") + what + QStringLiteral(": ") + reason + QStringLiteral(" - prøver igjen"));
    if (reset) reset();
    // Workstations that met on the same rows start again at different times, spread wider
    // with every try (at most about 2.5 s in all), so that a busy counter row is not fought
    // over in step until the tries run out.
    const int spread = 20 << std::min(attempt - 1, 6);
    QThread::msleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(spread / 2, spread + 1)));
  }
}

}  // namespace bedrivo::db
