#pragma once

namespace bedrivo::demo {

// One kind of goods; `variants` are "|"-separated and complete the text.
struct ProductTemplate {
  const char* text;
  const char* variants;
  const char* unit;
  double costMin, costMax;    // purchase price range, NOK
  double weightMin, weightMax;  // kg per unit
};

struct ProductGroupInfo {
  const char* code;  // `productgroup`, also the product code prefix
  const char* name;  // the selection's text in `productview`
  int weight;        // share of the register
  const ProductTemplate* templates;
  int templateCount;
};

const ProductGroupInfo* ProductGroups();
int ProductGroupCount();

// Work and services: fixed products with locked prices. The first three are the work
// codes the time transfer puts on order lines (normal, 50 % and 100 % overtime).
struct ServiceProduct {
  const char* code;
  const char* text;
  const char* unit;
  double cost;
  double price;
};
const ServiceProduct* ServiceProducts();
inline constexpr int kServiceWork = 0;  // "ARBEID"
inline constexpr int kServiceRigg = 7;  // "RIGG"
int ServiceProductCount();

}  // namespace bedrivo::demo
