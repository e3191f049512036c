#pragma once
// The line fixture with what counter sales need: the posting accounts of the sales and the
// till, and a sale opened the way the cashier opens one.
#include "../sales/lines_fixture.h"
#include "foundation/settings_store.h"
#include "shop/shop_sales.h"

namespace bedrivo::test {

class ShopTest : public LinesTest {
 protected:
  void SetUp() override {
    LinesTest::SetUp();
    if (HasFatalFailure()) return;
    clear({"entries", "accounts"});
    ASSERT_TRUE(sql->exec(QStringLiteral("UPDATE counters SET lastnumber=0 WHERE kind='sale'")));
    const QString std = QStringLiteral("STANDARD");
    WriteSectionString(std, QStringLiteral("PosteringKontoFaktura"), QStringLiteral("3000"));
    WriteSectionString(std, QStringLiteral("PosteringKontoKasse"), QStringLiteral("1900"));
    exec(QStringLiteral("INSERT INTO accounts (account, bankaccount, sum) VALUES (3000,0,0), (1900,0,0)"));
  }
  void TearDown() override {
    App().doc.CurrentSaleNumber = 0;
    LinesTest::TearDown();
  }
  // A new sale number, shown as the cashier shows it.
  qint64 openSale() {
    qint64 n = 0;
    const Outcome o = shop::NewSaleNumber(*sql, 0, &n);
    EXPECT_TRUE(o.ok) << o.text.toStdString();
    EXPECT_TRUE(shop::ShowSale(*dm, n));
    return n;
  }
  void scan(const QString& code, double quantity = 1) {
    bool found = false;
    const Outcome o = shop::AddProductByCode(*dm, code, quantity, &found);
    EXPECT_TRUE(o.ok) << o.text.toStdString();
    EXPECT_TRUE(found) << code.toStdString();
  }
  void pay(qint64 sale, shop::PaymentMethod m, int expectBooked) {
    int booked = -1;
    const Outcome o = shop::PaySale(*dm, sale, m, &booked);
    EXPECT_TRUE(o.ok) << o.text.toStdString();
    EXPECT_EQ(booked, expectBooked);
  }
  shop::SaleTotals totals(qint64 sale) {
    shop::SaleTotals t;
    QString why;
    EXPECT_TRUE(shop::ReadSaleTotals(*sql, sale, &t, &why)) << why.toStdString();
    return t;
  }
};

}  // namespace bedrivo::test
