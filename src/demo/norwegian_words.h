#pragma once
#include "demo/demo_random.h"

#include <QString>

namespace bedrivo::demo {

// A fixed list of words (UTF-8) to draw from.
struct WordList {
  const char* const* items;
  int count;
  QString pick(DemoRandom& r) const { return QString::fromUtf8(items[r.below(count)]); }
  QString at(int i) const { return QString::fromUtf8(items[i % count]); }
};

WordList FemaleFirstNames();
WordList MaleFirstNames();
WordList FamilyNames();
WordList StreetNames();
WordList CompanyNameWords();
WordList JobTitles();
WordList Departments();
WordList ProjectSubjects();
WordList SectionMarks();
WordList AppointmentSubjects();
WordList TodoSubjects();
WordList ProductSeries();

// A line of business: the word used in company names and the branch text ("Bransje").
struct Trade {
  const char* nameWord;
  const char* branch;
  int weight;
};
const Trade* Trades();
int TradeCount();

// "Ærlig Øyvind Åsen" -> "aerligoyvindasen": for e-mail addresses and domains.
QString AsciiSlug(const QString& text);

}  // namespace bedrivo::demo
