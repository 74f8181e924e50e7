// The four texts the instruction box can show, as the tests expect them.
#pragma once

#include "vcl/System.h"

namespace instructions {

inline const vcl::String first = "À côté des numéros 1 et 2, écrivez \nn'importe quel \nnuméro de votre choix (0 à 9).\n"
                                 "Ensuite cliquez sur le bouton \"Suite\".";
inline const vcl::String ruleA = "Près de  3 et 7, inscrivez les noms de personnes du sexe opposé  (ou du même sexe si "
                                 "vous êtes gai).  Ne prenez pas d`avance ou le jeu ne tournera pas d`une bonne façon !";
inline const vcl::String ruleB = "Inscrivez le nom de n`importe qui  (comme des amis ou de la famille...) dans les 4e, "
                                 "5e et 6e emplacements.  Ne trichez pas ou vous serez déçu.";
inline const vcl::String ruleC = "Inscrivez 4 titres de chansons à côté des 8e, 9e, 10e et 11e numéros.";

} // namespace instructions
