#pragma once
// The price rule of the product register: cost price from the purchase price, sales price
// from the cost price and the mark-ups, and the krone rounding.

namespace bedrivo::products {

struct ProductPriceInput {
  double cost = 0;        // purchase price before discount ("Innpris")
  double discount = 0;    // purchase discount in percent
  double freight = 0;
  double directCost = 0;
  double addsum = 0;      // mark-up in kroner
  double addpercent = 0;  // mark-up in percent
};

// real_cost := cost - cost / 100 * discount + freight + direct_cost.
double ProductRealCost(const ProductPriceInput& in);
// The derived sales price before rounding: real_cost + addsum + real_cost / 100 * addpercent
// when either mark-up is non-zero, otherwise the purchase price before discount.
double ProductDerivedPrice(const ProductPriceInput& in);
// Krone rounding of a positive price (rounded to cents first): up to whole kroner, or with
// `fourKroner` up to a whole multiple of 4 (9 -> 12, 7.99 -> 8, 120 stays). Zero and
// negative prices are left as they are.
double KroneRound(double price, bool fourKroner);
// The derived price with the rounding settings applied.
double ProductPrice(const ProductPriceInput& in, bool kroneRounding, bool fourKroner);

}  // namespace bedrivo::products
