//# allFunctionsCalledOnLoad
// The line above, which must open the script, asks Chromium to compile all
// of it while it downloads, in the background, rather than each function on
// the main thread when the program first calls it, which most are at
// start-up. Other browsers read a comment.
