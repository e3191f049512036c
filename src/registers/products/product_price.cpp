/*
 * Turns purchase data into a sales price. ProductPrice runs ProductDerivedPrice, which adds the
 * mark-ups to ProductRealCost, and then applies KroneRound when krone rounding is on.
 */
#include "registers/products/product_price.h"

#include "registers/sales/bulk_line_prices.h"

#include <cmath>

namespace bedrivo::products {

double ProductRealCost(const ProductPriceInput& in) {
  return in.cost - in.cost / 100 * in.discount + in.freight + in.directCost;
}

double ProductDerivedPrice(const ProductPriceInput& in) {
  if (in.addsum != 0 || in.addpercent != 0) {
    const double realCost = ProductRealCost(in);
    // Example: cost 100, discount 10, freight 5, addpercent 20 gives real cost 95 and a price of
    // 95 + 19 = 114.
    return realCost + in.addsum + realCost / 100 * in.addpercent;
  }
  return in.cost;
}

double KroneRound(double price, bool fourKroner) {
  if (!(price > 0)) return price;
  if (!fourKroner) return sales::RoundUpCents(price);
  const double p = std::round(price * 100) / 100;
  // Anything else goes up to the next multiple of 4: 9 gives floor(2.25) + 1 = 3, so 12.
  if (std::fmod(p, 4.0) == 0) return p;
  return (std::floor(p / 4) + 1) * 4;
}

double ProductPrice(const ProductPriceInput& in, bool kroneRounding, bool fourKroner) {
  const double p = ProductDerivedPrice(in);
  return kroneRounding ? KroneRound(p, fourKroner) : p;
}

}  // namespace bedrivo::products
