/*
 * Holds the compiled-in product catalogue: one array of ProductTemplate rows per product group, a
 * group table that ties each array to a code, a name and a weight, and a separate list of work and
 * service products. The four public functions expose the group table and the service list as a
 * pointer and a count each, both counted from the arrays themselves. Nothing here is read from
 * files, so the catalogue is the same on every run.
 */
#include "demo/product_catalogue.h"

namespace bedrivo::demo {

namespace {

// In every template row here and below, the second field packs several variant texts into one
// string separated by '|', and the third is a unit code such as MTR or STK. The four numbers come
// as two pairs whose first value never exceeds the second, for example 6 and 60, then 0.1 and 0.6.
const ProductTemplate kElectric[] = {
    {"Kabel PFSP", "2x1,5 mm²|3G1,5 mm²|3G2,5 mm²|5G2,5 mm²|3G6 mm²|5G10 mm²", "MTR", 6, 60, 0.1, 0.6},
    {"Stikkontakt", "1-veis jordet hvit|2-veis jordet hvit|2-veis jordet sort|utendørs IP44|med USB-lader", "STK", 45,
     320, 0.08, 0.2},
    {"Bryter", "1-polet hvit|trapp hvit|dimmer LED 200W|bevegelsessensor", "STK", 40, 600, 0.08, 0.2},
    {"LED-downlight", "6W 3000K|8W 2700K dimbar|10W 4000K IP44", "STK", 90, 400, 0.2, 0.5},
    {"Automatsikring", "C10 1P|C16 1P|C20 1P|C16 3P|B32 3P", "STK", 60, 450, 0.1, 0.4},
    {"Jordfeilbryter", "2P 40A 30mA type A|4P 40A 30mA|kombiautomat C16 30mA", "STK", 350, 1500, 0.2, 0.5},
    {"Varmekabel", "10W/m 10 m|10W/m 20 m|17W/m 30 m", "STK", 600, 2500, 1, 4},
    {"Koblingsboks", "IP55 grå|for innstøpning|for hulvegg", "STK", 8, 60, 0.05, 0.2},
    {"Installasjonsrør", "16 mm grå|20 mm grå|25 mm fleksibelt", "MTR", 4, 15, 0.05, 0.15},
};

// The escaped quotes in the Kuleventil variants are inch marks and are part of the variant text.
const ProductTemplate kPlumbing[] = {
    {"PEX-rør", "12 mm|15 mm|18 mm|22 mm", "MTR", 8, 30, 0.05, 0.2},
    {"Kobberrør", "12 mm|15 mm|22 mm|28 mm", "MTR", 60, 180, 0.3, 0.9},
    {"Kuleventil", "1/2\"|3/4\"|1\"|5/4\"", "STK", 90, 480, 0.2, 0.9},
    {"Servant", "50 cm hvit|60 cm hvit|80 cm med skap", "STK", 900, 4500, 8, 25},
    {"Blandebatteri", "servant krom|kjøkken krom|dusj termostat", "STK", 700, 3500, 1, 3},
    {"Gulvsluk", "110 mm|75 mm med klemring", "STK", 400, 1200, 1, 2},
    {"Varmtvannsbereder", "120 l|200 l|300 l", "STK", 6000, 14000, 35, 70},
    {"Rørbend", "15 mm 90°|22 mm 90°|110 mm 45°", "STK", 15, 90, 0.05, 0.3},
    {"Avløpsrør PP", "32 mm 1 m|50 mm 2 m|110 mm 3 m", "STK", 30, 250, 0.3, 2.5},
};

const ProductTemplate kBuilding[] = {
    {"Konstruksjonsvirke C24", "36x98|48x98|48x148|48x198|48x248", "MTR", 15, 80, 1.5, 5},
    {"Gipsplate", "12,5 mm 120x240|12,5 mm 120x260|våtrom 120x240", "STK", 90, 250, 20, 26},
    {"Sponplate gulv", "22 mm 62x240|22 mm 60x180", "STK", 200, 380, 18, 26},
    {"Mineralull", "50 mm|100 mm|150 mm|200 mm", "PK", 250, 900, 6, 10},
    {"Terrassebord royalimpregnert", "28x120|28x145|34x145", "MTR", 25, 60, 1.5, 2.5},
    {"Vindsperre", "1,3x25 m|2,7x25 m", "RUL", 600, 1500, 4, 9},
    {"Dampsperre", "0,15 mm 4x25 m|0,20 mm 4x25 m", "RUL", 400, 900, 12, 16},
    {"Tørrmørtel", "B30 25 kg|grovmørtel 25 kg|finsparkel 20 kg", "STK", 60, 250, 20, 25},
};

const ProductTemplate kFasteners[] = {
    {"Treskrue", "4,0x40 rustfri 200 stk|5,0x50 forsinket 200 stk|5,0x80 forsinket 100 stk|6,0x120 forsinket 50 stk",
     "PK", 70, 300, 0.5, 1.2},
    {"Maskinskrue", "M6x20 100 stk|M8x30 50 stk|M10x40 25 stk", "PK", 40, 180, 0.3, 1},
    {"Mutter", "M6 100 stk|M8 100 stk|M10 50 stk|M12 25 stk", "PK", 25, 120, 0.2, 0.8},
    {"Spiker", "2,8x65 varmforsinket 2,5 kg|3,1x90 blank 5 kg|pappspiker 25 mm 1 kg", "PK", 90, 350, 1, 5},
    {"Ekspansjonsbolt", "M8x75 25 stk|M10x90 25 stk|M12x110 10 stk", "PK", 150, 450, 0.8, 2},
    {"Vinkelbeslag", "40x40 mm|60x60 mm|90x90 mm forsterket", "STK", 6, 40, 0.05, 0.3},
};

const ProductTemplate kTools[] = {
    {"Drill/skrutrekker", "18V 2x2,0Ah|18V børsteløs 2x5,0Ah|12V kompakt", "STK", 1200, 4500, 1.5, 2.5},
    {"Bits", "PZ2 25 mm 10 stk|TX25 25 mm 10 stk|sett 32 deler", "PK", 60, 300, 0.05, 0.4},
    {"Sagblad", "190 mm 24T|216 mm 48T|stikksag tre 5 stk", "STK", 90, 600, 0.1, 0.6},
    {"Vater", "60 cm|120 cm|200 cm", "STK", 150, 900, 0.4, 1.5},
    {"Hammer", "snekker 600 g|murer 1000 g|gummi", "STK", 120, 500, 0.6, 1.2},
    {"Tommestokk", "2 m tre|2 m glassfiber", "STK", 60, 200, 0.2, 0.3},
    {"Vernehansker", "str 9|str 10|vinter str 10", "PAR", 40, 160, 0.1, 0.2},
};

const ProductTemplate kPaint[] = {
    {"Interiørmaling", "hvit 3 l|hvit 10 l|tak hvit 10 l|våtrom 3 l", "STK", 300, 1600, 4, 14},
    {"Beis", "terrasse 5 l|kledning 10 l", "STK", 500, 1500, 5, 11},
    {"Grunning", "alkyd 3 l|akryl 10 l", "STK", 250, 1200, 4, 12},
    {"Pensel", "50 mm|70 mm|100 mm", "STK", 50, 190, 0.05, 0.15},
    {"Malerteip", "25 mm 50 m|38 mm 50 m", "RUL", 40, 110, 0.1, 0.2},
};

const ProductTemplate kOffice[] = {
    {"Kopipapir A4", "80 g 500 ark|80 g 2500 ark", "PK", 60, 260, 2.5, 12.5},
    {"Perm A4", "60 mm blå|60 mm sort|40 mm hvit", "STK", 25, 70, 0.4, 0.6},
    {"Kulepenn", "blå 10 stk|sort 10 stk", "PK", 40, 90, 0.1, 0.1},
    {"Toner", "sort standard|sort høykapasitet|farger sett", "STK", 600, 3200, 0.8, 2.5},
};

const ProductTemplate kCanteen[] = {
    {"Kaffe", "filtermalt 250 g|hele bønner 1 kg|kapsler 50 stk", "PK", 40, 300, 0.25, 1},
    {"Mineralvann", "0,5 l|1,5 l", "STK", 12, 30, 0.5, 1.5},
    {"Te", "sort 100 poser|grønn 20 poser", "PK", 30, 90, 0.1, 0.25},
};

const ProductTemplate kVentilation[] = {
    {"Spirorør", "100 mm|125 mm|160 mm|200 mm", "MTR", 60, 200, 0.8, 2},
    {"Ventil", "tilluft 100 mm|avtrekk 125 mm", "STK", 90, 350, 0.2, 0.6},
    {"Ventilasjonsaggregat", "bolig 300 m³/h|bolig 450 m³/h", "STK", 18000, 42000, 45, 70},
};

const ProductTemplate kSafety[] = {
    {"Røykvarsler", "optisk 230V|optisk batteri 10 år", "STK", 150, 700, 0.2, 0.4},
    {"Brannslukker", "pulver 6 kg|skum 6 l", "STK", 500, 1100, 9, 11},
    {"Sylinderlås", "standard|systemnøkkel", "STK", 350, 1500, 0.3, 0.6},
};

// Counts list with sizeof, which is only right while list is a real array and not a pointer.
// Adding a template row then needs no other change.
#define BEDRIVO_GROUP(code, name, weight, list) \
  { code, name, weight, list, static_cast<int>(sizeof list / sizeof *list) }

// Ten groups whose weights add up to 100, so each reads as a percentage: EL has 22 and MAT has 2.
const ProductGroupInfo kGroups[] = {
    BEDRIVO_GROUP("EL", "Elektro", 22, kElectric),
    BEDRIVO_GROUP("VVS", "Rør og sanitær", 16, kPlumbing),
    BEDRIVO_GROUP("BYG", "Byggevarer", 18, kBuilding),
    BEDRIVO_GROUP("FEST", "Festemidler", 12, kFasteners),
    BEDRIVO_GROUP("VERK", "Verktøy", 10, kTools),
    BEDRIVO_GROUP("MAL", "Maling", 7, kPaint),
    BEDRIVO_GROUP("KONT", "Kontorrekvisita", 4, kOffice),
    BEDRIVO_GROUP("MAT", "Kantine", 2, kCanteen),
    BEDRIVO_GROUP("VENT", "Ventilasjon", 5, kVentilation),
    BEDRIVO_GROUP("SIKK", "Sikkerhet", 4, kSafety),
};

// Nine service rows, each with a code, a text, a unit and two numbers. The overtime rows are
// ARBEID's 450 and 850 times 1.5 and 2, giving 675 and 1275, then 900 and 1700. KJØRING is the
// only one per KM, with fractional values.
const ServiceProduct kServices[] = {
    {"ARBEID", "Arbeid montør", "TIM", 450, 850},
    {"ARBEID50", "Arbeid montør 50% overtid", "TIM", 675, 1275},
    {"ARBEID100", "Arbeid montør 100% overtid", "TIM", 900, 1700},
    {"LÆRLING", "Arbeid lærling", "TIM", 250, 550},
    {"PROSJ", "Prosjektering", "TIM", 600, 1150},
    {"REISE", "Reisetid", "TIM", 450, 650},
    {"KJØRING", "Kjøring", "KM", 3.5, 7.5},
    {"RIGG", "Rigg og drift", "STK", 1500, 2500},
    {"SERVICE", "Serviceavtale, årlig kontroll", "STK", 1200, 2900},
};

}  // namespace

// Each pointer refers to a static array that stays valid for the whole run, and callers must stay
// below the matching count.
const ProductGroupInfo* ProductGroups() { return kGroups; }
// Gives 10 groups, counted from the array size.
int ProductGroupCount() { return static_cast<int>(sizeof kGroups / sizeof *kGroups); }
const ServiceProduct* ServiceProducts() { return kServices; }
// Gives 9 for the rows above, and because it is counted from the array it follows any added row.
int ServiceProductCount() { return static_cast<int>(sizeof kServices / sizeof *kServices); }

}  // namespace bedrivo::demo
