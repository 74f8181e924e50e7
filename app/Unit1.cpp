/*
 * Leads the user through eleven answer boxes in stages, then quotes the answers back in a chain of
 * dialogs. The constructor reads the layout and hands it the controls and handlers. Each run of
 * Button1Click works out the stage afresh from which boxes hold text, then either puts the next
 * instruction in Memo2 or, with all eleven filled, goes on to ShowResults. Button2Click leaves for
 * Form2.
 */
#include "Unit1.h"

#include "Unit2.h"

#include "vcl/Dialogs.h"

#include <algorithm>
#include <initializer_list>

using namespace vcl;

TForm1 *Form1;

TForm1::TForm1(TComponent *Owner) : TForm(Owner)
{
    ReadLayout(StaticClassName, "Unit1.form",
               {VCL_FIELD(Memo1),   VCL_FIELD(ScrollBox1), VCL_FIELD(Edit1),   VCL_FIELD(Label1),  VCL_FIELD(Edit2),
                VCL_FIELD(Edit3),   VCL_FIELD(Edit4),      VCL_FIELD(Edit5),   VCL_FIELD(Edit6),   VCL_FIELD(Label2),
                VCL_FIELD(Label3),  VCL_FIELD(Label4),     VCL_FIELD(Label5),  VCL_FIELD(Label6),  VCL_FIELD(Edit7),
                VCL_FIELD(Edit8),   VCL_FIELD(Edit9),      VCL_FIELD(Edit10),  VCL_FIELD(Edit11),  VCL_FIELD(Label7),
                VCL_FIELD(Label8),  VCL_FIELD(Label9),     VCL_FIELD(Label10), VCL_FIELD(Label11), VCL_FIELD(Button1),
                VCL_FIELD(Memo2),   VCL_FIELD(Button2)},
               {VCL_HANDLER(TForm1, FormCreate), VCL_HANDLER(TForm1, Button1Click), VCL_HANDLER(TForm1, Button2Click)});
}

namespace {

// True when no listed box is empty. The test is exact, so a single space counts as filled, and an
// empty list would also give true.
bool Filled(std::initializer_list<TEdit *> fields)
{
    return std::all_of(fields.begin(), fields.end(), [](TEdit *field) { return field->Text != ""; });
}

} // namespace

void TForm1::FormCreate(TObject *)
{
    MessageDlg("SVP, entrez des réponses véridiques! Personne ne saura ce que vous écrivez sauf le programme "
               "lui-même!",
               mtInformation, {mbOK}, 0);
}

void TForm1::ShowInstruction(const String &text)
{
    // Clearing first leaves Memo2 with one instruction instead of a growing log.
    Memo2->Lines->Clear();
    Memo2->Lines->Add(text);
}

void TForm1::Button1Click(TObject *)
{
    // A complete set must return here, since it would also pass the three tests below and rewrite
    // Memo2.
    if (Filled({Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11})) {
        ShowResults();
        return;
    }
    // Each stage reached overwrites the one before, so the furthest one shows.
    if (Filled({Edit1, Edit2}))
        ShowInstruction("Près de  3 et 7, inscrivez les noms de personnes du sexe opposé  (ou du même sexe si vous "
                        "êtes gai).  Ne prenez pas d`avance ou le jeu ne tournera pas d`une bonne façon !");
    // With only Edit1, Edit2, Edit3 and Edit7 filled, this test passes and the last fails, so
    // Memo2 ends with this text. Every list includes Edit1 and Edit2, so leaving either empty
    // keeps Memo2 as it was.
    if (Filled({Edit1, Edit2, Edit3, Edit7}))
        ShowInstruction("Inscrivez le nom de n`importe qui  (comme des amis ou de la famille...) dans les 4e, 5e et "
                        "6e emplacements.  Ne trichez pas ou vous serez déçu.");
    if (Filled({Edit1, Edit2, Edit3, Edit7, Edit4, Edit5, Edit6}))
        ShowInstruction("Inscrivez 4 titres de chansons à côté des 8e, 9e, 10e et 11e numéros.");
}

void TForm1::ShowResults()
{
    // Each dialog waits to be dismissed before the next opens, fourteen in a row: four from
    // MessageDlg, then ten from ShowMessage.
    MessageDlg("Avant de voir les résultats faites un voeu réalisable!", mtWarning, {mbOK}, 0);
    MessageDlg("Votre voeu est bien fait?", mtWarning, {mbOK}, 0);
    MessageDlg("Vous êtes prêts???", mtWarning, {mbOK}, 0);
    MessageDlg("Voici les résultats!", mtInformation, {mbOK}, 0);
    ShowMessage("La personne que vous aimez est " + Edit3->Text);
    ShowMessage("Vous aimez bien " + Edit7->Text + " mais sa ne peut pas marcher!");
    ShowMessage("Vous avez à coeur le bien-être de " + Edit4->Text + " !");
    ShowMessage(Edit5->Text + " est une personne qui vous connait très bien!");
    ShowMessage(Edit6->Text + " est votre étoile chanceuse!");
    ShowMessage("La chanson : \"" + Edit8->Text + "\" est la chanson qui vous match bien avec " + Edit3->Text + " !");
    ShowMessage("\"" + Edit9->Text + "\" est celle qui va bien avec " + Edit7->Text);
    ShowMessage("La chanson \"" + Edit10->Text + "\" est celle qui vous en dit le plus sur votre état d`esprit!");
    ShowMessage("La chanson \"" + Edit11->Text + "\" est la chanson qui dit comment vous trouvez la vie!");
    ShowMessage("Finalement, vous devez faire parvenir ce petit test à " + Edit2->Text +
                " personnes et votre voeu ce réalisera!!!");
}

void TForm1::Button2Click(TObject *)
{
    Form2->Show();
    // Nothing here enables Form1 again: Form2's button and its close handler both terminate the
    // application.
    Form1->Enabled = false;
}
