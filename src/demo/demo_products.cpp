// The product register: goods by group with supplier, prices by the register's own price
// rule, EAN-13 codes, and the stock columns that the documents' lines leave behind.
#include "demo/check_digits.h"
#include "demo/demo_state.h"
#include "demo/norwegian_words.h"
#include "demo/product_catalogue.h"

#include <QHash>
#include <cmath>

namespace bedrivo::demo {

namespace {

// A shop price just above the derived one: 143.20 -> 149, 12.30 -> 13.
double nicePrice(double p) {
  // Below 20 the price is only rounded up to the next whole unit, so 12.30 becomes 13.
  if (p < 20) return std::ceil(p);
  // Prices ending in 9 are built by rounding up to the next ten and stepping back one. For 149.50
  // that gives 149, which is below the price, so the next line lifts it to 159.
  double nice = std::ceil(p / 10) * 10 - 1;
  // This step keeps the result at or above p. At exactly 20, ceil(2)*10-1 is 19, so the result
  // becomes 29.
  if (nice < p) nice += 10;
  return nice;
}

// Norwegian GS1 prefix 70; the rest of the body is a fixed permutation of the product's
// place in the register, so every product gets its own code.
QString ean13(int index) {
  // The index is multiplied, offset and reduced modulo 10^10, so n has at most ten digits. The
  // 64-bit type keeps the product from overflowing before the reduction.
  const quint64 n = (static_cast<quint64>(index) * 2654435761ULL + 1234567ULL) % 10000000000ULL;
  // n is zero-padded to ten digits, so the body is always twelve digits and the check digit makes
  // it thirteen.
  const QString body = QStringLiteral("70") + QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'));
  return body + QString::number(Ean13CheckDigit(body));
}

// An invalid date gives a null QDateTime, so columns for dates that never happened are written
// empty.
QDateTime noon(const QDate& d) { return d.isValid() ? QDateTime(d, QTime(12, 0)) : QDateTime(); }

}  // namespace

void PlanProducts(DemoState& st) {
  DemoRandom r = st.random.fork(3);
  const int groups = ProductGroupCount();
  // Service products are appended after the regular ones, so regular products take the first
  // indexes. At least one regular product is always planned.
  const int regular = std::max(1, st.sizes.products - ServiceProductCount());
  std::vector<int> sequence(groups, 0);
  QSet<QString> texts;
  // The vector has one slot more than there are companies, so it can be indexed directly by a
  // vendor id up to companies.size().
  st.productsByVendor.assign(st.companies.size() + 1, {});
  st.products.reserve(st.sizes.products);
  int totalWeight = 0;
  for (int g = 0; g < groups; ++g) totalWeight += ProductGroups()[g].weight;

  for (int i = 0; i < regular; ++i) {
    Product p;
    // This is a weighted choice of group. With weights {3,5,2} and pick 6, the loop takes off 3,
    // leaving 3, and stops in group 1 because 3 < 5.
    int pick = r.below(totalWeight);
    int g = 0;
    while (pick >= ProductGroups()[g].weight) pick -= ProductGroups()[g++].weight;
    const ProductGroupInfo& group = ProductGroups()[g];
    const ProductTemplate& t = group.templates[r.below(group.templateCount)];
    const QStringList variants = QString::fromUtf8(t.variants).split(QLatin1Char('|'));
    const QString base = QString::fromUtf8(t.text) + QLatin1Char(' ') + variants[r.below(variants.size())];
    p.text = base;
    // A duplicate text first gets a series word. If it still clashes, the loop below adds a series
    // word and a random type number until it is unique.
    if (texts.contains(p.text)) p.text = base + QLatin1Char(' ') + ProductSeries().pick(r);
    while (texts.contains(p.text))
      p.text = base + QLatin1Char(' ') + ProductSeries().pick(r) + QStringLiteral(" type ") +
               QString::number(r.range(100, 9999));
    texts.insert(p.text);
    p.group = g;
    // The code is the group code plus 10000 plus the running count for that group, so the group's
    // first product ends in 10001.
    p.code = QString::fromLatin1(group.code) + QString::number(10000 + ++sequence[g]);
    p.unit = QString::fromLatin1(t.unit);
    static const double cents[] = {0.0, 0.5, 0.9};
    // The purchase price is a whole amount inside the template's range, plus 0, 0.50 or 0.90.
    p.cost = std::floor(t.costMin + r.unit() * (t.costMax - t.costMin)) + r.pick(cents);
    static const double discounts[] = {0, 0, 0, 10, 15, 20, 25, 30, 35, 40};
    p.discount = r.pick(discounts);
    p.freight = r.chance(0.05) ? Round2(p.cost * 0.03) : 0;
    // The register's price rule: cost price from purchase price, discount and freight,
    // sales price from the mark-up unless the price is locked.
    p.realCost = p.cost - p.cost / 100 * p.discount + p.freight + 0.0;
    static const double markups[] = {25, 30, 35, 40, 50, 60, 80, 100};
    p.addpercent = r.pick(markups);
    const double derived = p.realCost + 0.0 + p.realCost / 100 * p.addpercent;
    p.locked = r.chance(0.25);
    p.price = p.locked ? nicePrice(derived) : derived;
    // Only the MAT group gets vat code 1.
    p.vatcode = QString::fromLatin1(group.code) == QLatin1String("MAT") ? 1 : 0;
    p.weight = Round3(t.weightMin + r.unit() * (t.weightMax - t.weightMin));
    // The code is built from i, the product's place among the regular products. About 7 % of
    // products get no code and are written with a null.
    if (r.chance(0.93)) p.ean = ean13(i);
    const std::vector<int>& vendors = st.suppliersByGroup[g];
    if (!vendors.empty()) {
      p.vendor = vendors[r.below(static_cast<int>(vendors.size()))];
      // Only the primary vendor is indexed in productsByVendor; vendor2 is not.
      st.productsByVendor[p.vendor].push_back(i);
      if (vendors.size() > 1 && r.chance(0.1)) {
        p.vendor2 = vendors[r.below(static_cast<int>(vendors.size()))];
        // Drawing the same vendor twice leaves no second vendor.
        if (p.vendor2 == p.vendor) p.vendor2 = 0;
      }
    }
    p.stocked = r.chance(0.5);
    if (p.stocked) {
      static const double mins[] = {2, 5, 10, 20, 50};
      p.minstock = r.pick(mins);
      p.maxstock = p.minstock * r.range(2, 5);
      // About 15 % of stocked goods start below their minimum. The rest lie between the minimum
      // and the maximum.
      p.instock = r.chance(0.15) ? r.below(static_cast<int>(p.minstock)) : r.range(static_cast<int>(p.minstock),
                                                                                    static_cast<int>(p.maxstock));
    }
    st.products.push_back(p);
  }
  // regularProducts marks where the service products begin in st.products.
  st.regularProducts = regular;
  // Service products keep Product's default group, vendor and stock. Their price is always locked.
  for (int s = 0; s < ServiceProductCount(); ++s) {
    const ServiceProduct& sp = ServiceProducts()[s];
    Product p;
    p.code = QString::fromUtf8(sp.code);
    p.text = QString::fromUtf8(sp.text);
    p.unit = QString::fromUtf8(sp.unit);
    p.cost = p.realCost = sp.cost;
    p.price = sp.price;
    p.locked = true;
    st.products.push_back(p);
  }
}

bool WriteProducts(DemoState& st) {
  DemoRandom r = st.random.fork(4);
  // first is the day the documents' span begins.
  const QDate first = st.today.addDays(-st.sizes.spanDays);
  QElapsedTimer started;
  started.start();
  // Values are written by position, so each if/else below must emit the same number of columns.
  // Every else branch writes as many nulls as its if branch writes values.
  auto w = st.writer(QStringLiteral("product"));
  for (size_t i = 0; i < st.products.size(); ++i) {
    const Product& p = st.products[i];
    const QString group = p.group >= 0 ? QString::fromLatin1(ProductGroups()[p.group].code) : QStringLiteral("ARB");
    const bool web = p.group >= 0 && r.chance(0.25);
    const bool favorite = r.chance(0.02);
    // Row ids are 1-based in the same order as st.products. Web products get 5 in the header, and
    // locked and favourite flags follow.
    st.header(*w, static_cast<qint64>(i) + 1, web ? 5 : 0, QString(), p.locked ? 1 : 0, favorite ? 1 : 0);
    w->text(p.code).integer(0).number(0).textOrNull(p.ean).text(p.text);
    w->textOrNull(p.stocked && r.chance(0.1) ? QStringLiteral("Fast lagervare, bestilles ved minimum.") : QString());
    w->text(p.unit).text(group);
    // The creation date is a random day inside the span, at noon.
    w->dateTime(noon(first.addDays(r.below(st.sizes.spanDays))));
    w->number(p.cost).text("NOK").number(p.cost).number(p.price).integer(p.vatcode).number(p.freight);
    w->number(p.addpercent).number(0);
    static const double obsolete[] = {25, 50, 75};
    // About 3 % of grouped products get 25, 50 or 75 here; everything else gets 100.
    w->number(p.group >= 0 && r.chance(0.03) ? r.pick(obsolete) : 100.0);
    w->integer(0);
    // Only groups 0, 1 and 8 can get a work-time value.
    const bool installed = p.group == 0 || p.group == 1 || p.group == 8;
    static const double work[] = {0.1, 0.25, 0.5, 1};
    w->number(installed && r.chance(0.3) ? r.pick(work) : 0.0);
    // First receipt: the first booking into stock, or for stocked goods a day before the
    // documents begin.
    QDate firstIn = p.firstReceipt;
    // Goods that are not stocked and have no receipt keep an invalid date, which noon() writes as
    // null.
    if (!firstIn.isValid() && p.stocked) firstIn = first.addDays(-r.range(1, 365));
    w->dateTime(noon(firstIn)).dateTime(noon(p.lastSale)).dateTime(noon(p.lastReceipt));
    w->number(p.instock).number(p.insale).number(p.inorder);
    if (p.vendor > 0) w->integer(p.vendor).text(QStringLiteral("L") + QString::number(r.range(100000, 999999)));
    else w->null().null();
    if (p.vendor2 > 0) w->integer(p.vendor2).text(QStringLiteral("L") + QString::number(r.range(100000, 999999)));
    else w->null().null();
    w->number(p.maxstock).number(p.minstock).number(p.weight);
    const int height = r.range(10, 600), width = r.range(10, 600), depth = r.range(10, 600);
    // The last value is the product of the three sizes divided by 1e9 and rounded to three places;
    // 600×600×600 gives 0.216. Service products get four nulls.
    if (p.group >= 0) w->integer(height).integer(width).integer(depth).number(Round3(height * width * depth / 1e9));
    else w->null().null().null().null();
    w->integer(1).integer(web).integer(0).number(p.discount).number(0).number(p.realCost);
    if (p.stocked) {
      const int count = r.range(1, 120);
      // Shelf names are "Hylle " plus a letter from A to H and a number.
      w->text(QStringLiteral("Hylle ") + QChar(u'A' + r.below(8)) + QString::number(r.range(1, 30)));
      w->text(QString::number(r.range(1, 5))).number(p.instock).dateTime(noon(st.today.addDays(-count)));
    } else {
      w->null().null().number(0).null();
    }
    // A failed row stops the whole write, and the failure is reported through st.fail.
    if (!w->endRow()) return st.fail(w->error());
  }
  if (!st.finish(*w, started)) return false;

  // One selection per product group, and the two the list offers most: stocked goods
  // and favourites.
  started.restart();
  auto views = st.writer(QStringLiteral("productview"));
  int id = 0;
  // View ids start at 1 with the product groups in register order; the two fixed views follow
  // them.
  for (int g = 0; g < ProductGroupCount(); ++g) {
    st.header(*views, ++id);
    views->text(ProductGroups()[g].code).null().null().text(ProductGroups()[g].name).number(0);
    if (!views->endRow()) return st.fail(views->error());
  }
  // The stocked-goods view passes 1 in the position where product rows pass the locked flag.
  st.header(*views, ++id, 5, QString(), 1);
  views->null().null().null().text("Lagervarer").number(0);
  if (!views->endRow()) return st.fail(views->error());
  // The favourites view passes 1 in the position where product rows pass the favourite flag.
  st.header(*views, ++id, 5, QString(), 0, 1);
  views->null().null().null().text("Favoritter").number(0);
  if (!views->endRow()) return st.fail(views->error());
  return st.finish(*views, started);
}

}  // namespace bedrivo::demo
