/*
 * Holds the fixed word lists that the demo generator draws names and texts from, the table of
 * trades, and the ASCII slug function. Each list function, made by BEDRIVO_WORDS, returns a
 * WordList that points into a static array of UTF-8 literals, so nothing is copied and the count
 * comes from the array size. The trades are one static array exposed as a pointer and a count.
 * AsciiSlug reduces a name to lower-case letters and digits for addresses and domains.
 */
#include "demo/norwegian_words.h"

namespace bedrivo::demo {

namespace {

// Macros ignore namespaces, so although this sits in the anonymous namespace, each expansion below
// defines a public function of the header in bedrivo::demo. sizeof items / sizeof *items is the
// array's element count, and the static array outlives every call, so the returned pointer stays
// valid.
#define BEDRIVO_WORDS(name, ...)                                          \
  WordList name() {                                                       \
    static const char* const items[] = {__VA_ARGS__};                     \
    return WordList{items, static_cast<int>(sizeof items / sizeof *items)}; \
  }

}  // namespace

// WordList::pick takes a uniform index, so a word listed twice is drawn twice as often, as "Daglig
// leder" is in JobTitles. WordList::at wraps with i % count, so any non-negative index stays
// inside the list. The literals go through QString::fromUtf8, so letters such as ø and å depend on
// the source being saved as UTF-8.
BEDRIVO_WORDS(FemaleFirstNames, "Anne", "Inger", "Kari", "Marit", "Ingrid", "Liv", "Eva", "Berit", "Astrid", "Bjørg",
              "Hilde", "Anna", "Solveig", "Marianne", "Randi", "Ida", "Nina", "Maria", "Elisabeth", "Kristin", "Silje",
              "Camilla", "Tone", "Hanne", "Ingeborg", "Ragnhild", "Nora", "Emma", "Sara", "Thea", "Ingvild", "Heidi",
              "Trine", "Mette", "Line", "Gro", "Sigrid", "Mari", "Linn", "Kjersti", "Åse", "Torunn", "Guro", "Synnøve")

BEDRIVO_WORDS(MaleFirstNames, "Jan", "Per", "Bjørn", "Ole", "Lars", "Kjell", "Knut", "Arne", "Svein", "Thomas", "Hans",
              "Geir", "Tor", "Morten", "Terje", "Odd", "Erik", "Martin", "Andreas", "John", "Anders", "Rune", "Trond",
              "Tore", "Jon", "Harald", "Magnus", "Henrik", "Espen", "Øyvind", "Stian", "Kristian", "Eirik", "Jonas",
              "Sindre", "Håkon", "Vegard", "Sander", "Emil", "Ola", "Asbjørn", "Leif", "Gunnar", "Frode")

BEDRIVO_WORDS(FamilyNames, "Hansen", "Johansen", "Olsen", "Larsen", "Andersen", "Pedersen", "Nilsen", "Kristiansen",
              "Jensen", "Karlsen", "Johnsen", "Pettersen", "Eriksen", "Berg", "Haugen", "Hagen", "Johannessen",
              "Andreassen", "Jacobsen", "Dahl", "Jørgensen", "Halvorsen", "Henriksen", "Lund", "Sørensen", "Jakobsen",
              "Moen", "Gundersen", "Iversen", "Strand", "Solberg", "Svendsen", "Eide", "Knutsen", "Martinsen",
              "Paulsen", "Bakken", "Kristoffersen", "Mathisen", "Lie", "Amundsen", "Nguyen", "Rasmussen", "Ali",
              "Lunde", "Solheim", "Berge", "Moe", "Nygård", "Bakke", "Kristensen", "Fredriksen", "Holm", "Lien",
              "Hauge", "Christensen", "Andresen", "Nielsen", "Knudsen", "Evensen", "Sæther", "Aas", "Myhre",
              "Hanssen", "Ahmed", "Haugland", "Thomassen", "Sandvik", "Thorsen", "Brekke", "Østby", "Ødegård",
              "Aasen", "Tangen", "Vik", "Løken", "Fjeld", "Rønning", "Ås", "Bjerke")

BEDRIVO_WORDS(StreetNames, "Storgata", "Kirkegata", "Strandgata", "Kongens gate", "Dronningens gate", "Skolegata",
              "Jernbanegata", "Torggata", "Parkveien", "Kirkeveien", "Skoleveien", "Industriveien", "Sjøgata",
              "Fjordveien", "Bjørkeveien", "Granveien", "Furuveien", "Eikeveien", "Lindeveien", "Rosenvei",
              "Næringsveien", "Verkstedveien", "Havnegata", "Brugata", "Sandveien", "Fabrikkveien", "Lagerveien",
              "Kanalveien", "Stasjonsveien", "Sentrumsveien", "Elvegata", "Bryggegata", "Solbakken", "Åsveien",
              "Holmenveien", "Hagebyveien", "Lyngveien", "Myrveien", "Bakkeveien", "Løkkeveien", "Tunveien",
              "Prestegårdsveien", "Gamle Drammensvei", "Ringveien", "Energiveien", "Hovedgata", "Nedre gate",
              "Øvre Slottsgate", "Tollbugata", "Fridtjof Nansens vei", "Haraldsgata", "Olav Tryggvasons gate",
              "Nordre gate", "Søndre gate", "Vestre vei", "Østre vei", "Teglverksveien", "Sagveien", "Møllegata",
              "Strandveien")

BEDRIVO_WORDS(CompanyNameWords, "Nordlys", "Fjord", "Fjell", "Kyst", "Vest", "Nord", "Sør", "Øst", "Midt", "Polar",
              "Aurora", "Viking", "Bauta", "Tind", "Nordvik", "Solbakken", "Bjørke", "Granli", "Furu", "Lyngstad",
              "Havbris", "Varde", "Norsk", "Moderne", "Prima", "Solid", "Trygg", "Effektiv", "Total", "Profi", "Alfa",
              "Delta", "Omega", "Nova", "Fremtid", "Rype", "Ørn", "Ulv", "Elg", "Lyse", "Klar", "Blåfjell", "Grønli",
              "Skog", "Elvebakken", "Sjøbris", "Stein", "Kvarts", "Granitt", "Eik", "Ask", "Lind", "Hav", "Bølge",
              "Fyr", "Tinde", "Dal", "Vidde", "Høgda", "Bakke", "Bryggen", "Kaien", "Tunet", "Gården", "Smia",
              "Verket", "Kraft", "Lys", "Varme", "Presis", "Rask", "Sikker", "Allround", "Kvalitets", "Tema", "Nær",
              "Lokal", "Regional", "Kyststripa", "Innlandet")

BEDRIVO_WORDS(JobTitles, "Daglig leder", "Innkjøpsansvarlig", "Prosjektleder", "Økonomisjef", "Selger", "Montør",
              "Lagersjef", "Regnskapsfører", "Salgssjef", "Serviceleder", "Driftsleder", "Kontormedarbeider",
              "Byggeleder", "Teknisk sjef", "Innkjøper", "Daglig leder", "Prosjektingeniør", "Formann")

BEDRIVO_WORDS(Departments, "Salg", "Innkjøp", "Økonomi", "Prosjekt", "Service", "Lager", "Administrasjon",
              "Montasje")

BEDRIVO_WORDS(ProjectSubjects, "Nybygg", "Rehabilitering", "Elektroinstallasjon", "Rørarbeider", "Tilbygg",
              "Oppgradering ventilasjon", "Utskifting av sikringsskap", "Nytt bad", "Nytt kjøkken",
              "Etterisolering", "Fasadeoppussing", "Brannsikring", "Vedlikehold", "Ombygging")

BEDRIVO_WORDS(SectionMarks, "Rigg og drift", "1. etasje", "2. etasje", "Kjeller", "Bad", "Kjøkken", "Teknisk rom",
              "Utomhus", "Tak", "Fasade")

BEDRIVO_WORDS(AppointmentSubjects, "Befaring", "Kundemøte", "Oppstartsmøte", "Byggemøte", "Leverandørmøte",
              "Ferdigbefaring", "Salgsmøte", "Avdelingsmøte", "Service", "Kontroll av anlegg", "Opplæring",
              "Overlevering", "Tilbudsgjennomgang", "Vernerunde")

BEDRIVO_WORDS(TodoSubjects, "Følge opp tilbud", "Bestille materialer", "Sende sluttfaktura", "Ringe kunde",
              "Oppdatere HMS-perm", "Kontrollere lager", "Fornye sertifikat", "Avtale befaring",
              "Sende samsvarserklæring", "Purre leverandør", "Levere timelister", "Bestille lift",
              "Sjekke garantisak", "Lage prisforespørsel")

BEDRIVO_WORDS(ProductSeries, "Nordic", "ProLine", "Basic", "Premium", "Eco", "Robust", "Compact", "Classic", "Expert",
              "Polar", "Arctic", "Fjord", "Titan", "Ultra", "Standard")

namespace {

// Thirty-two trades, and several name words share one branch text: Bygg, Byggservice, Anlegg, Tak
// and Glass all give Bygg og anlegg. The weights add up to 118, so Bygg's 14 is about 12 percent
// of the total, and Glass and Låsservice, at 1 each, are under 1 percent.
const Trade kTrades[] = {
    {"Bygg", "Bygg og anlegg", 14},        {"Byggservice", "Bygg og anlegg", 5},
    {"Tømrer og Snekker", "Bygg og anlegg", 5}, {"Entreprenør", "Bygg og anlegg", 5},
    {"Elektro", "Elektro", 10},            {"Elinstallasjon", "Elektro", 4},
    {"Rør", "VVS", 6},                     {"Rørleggerservice", "VVS", 3},
    {"VVS", "VVS", 4},                     {"Ventilasjon", "VVS", 3},
    {"Maskin", "Maskin og verksted", 3},   {"Mek. Verksted", "Maskin og verksted", 2},
    {"Transport", "Transport", 5},         {"Eiendom", "Eiendom", 6},
    {"Regnskap", "Regnskap og økonomi", 3}, {"Data", "IT", 3},
    {"Maler", "Maler", 3},                 {"Anlegg", "Bygg og anlegg", 3},
    {"Trelast", "Varehandel", 2},          {"Byggevarer", "Varehandel", 3},
    {"Handel", "Varehandel", 4},           {"Engros", "Varehandel", 2},
    {"Jernvare", "Varehandel", 2},         {"Sjømat", "Havbruk", 2},
    {"Hotell", "Hotell og restaurant", 2}, {"Rådgivning", "Konsulent", 3},
    {"Arkitekter", "Arkitekt", 2},         {"Energi", "Energi", 2},
    {"Tak", "Bygg og anlegg", 2},          {"Glass", "Bygg og anlegg", 1},
    {"Låsservice", "Sikkerhet", 1},        {"Renhold", "Renhold", 3},
};

}  // namespace

// Returns the first element of the static array, and callers keep indexes below TradeCount().
const Trade* Trades() { return kTrades; }
// Computed from the array size, so adding a row needs no change here.
int TradeCount() { return static_cast<int>(sizeof kTrades / sizeof *kTrades); }

// Lowers the text first, so Æ, Ø and Å are caught by the lower-case tests. It then keeps a–z and
// 0–9, writes æ as "ae", ø and ö as "o", å and ä as "a" and é as "e", and drops everything else,
// including spaces, hyphens and dots. So "Mek. Verksted" gives "mekverksted" and "Tømrer og
// Snekker" gives "tomrerogsnekker".
QString AsciiSlug(const QString& text) {
  QString out;
  // Only a starting capacity: æ grows into two characters, while dropped characters leave room
  // unused.
  out.reserve(text.size());
  for (QChar ch : text.toLower()) {
    // Compares UTF-16 code units, so letters outside the listed ones, such as ü or ñ, match no
    // branch and vanish. A text made only of such letters gives an empty slug.
    const char16_t u = ch.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) out += ch;
    else if (u == u'æ') out += QStringLiteral("ae");
    else if (u == u'ø' || u == u'ö') out += QLatin1Char('o');
    else if (u == u'å' || u == u'ä') out += QLatin1Char('a');
    else if (u == u'é') out += QLatin1Char('e');
  }
  return out;
}

}  // namespace bedrivo::demo
