// Placeholder: the constructions land next.
#include "Icosphere.h"

#include <iostream>

Icosphere::Icosphere(float radius, int subdivision, bool smooth)
    : radius_(radius), subdivision_(subdivision), smooth_(smooth), interleavedStride_(32) {}
void Icosphere::setSubdivision(int level) { subdivision_ = level; }
void Icosphere::printStatistics() const { printStatistics(std::cout); }
void Icosphere::printStatistics(std::ostream& out) const { out << "===== Icosphere =====" << std::endl; }
