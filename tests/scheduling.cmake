# Read by ctest after the tests are listed. A test with a cost starts before the cheaper ones, so
# the others fill the time it takes instead of leaving it alone at the end of the run.

# Two workstations of their own, each a process: they count for the processors the workstations
# use, so on two processors they have the machine to themselves.
set_tests_properties(
  WorkstationsTest.TwoWorkstationsSavingAtOnceLeaveEveryReceiptEqualToItsLines
  PendingRaceTest.ChangesRacingApprovalsNeverTouchAnApprovedDocument
  PROPERTIES COST 1000 PROCESSORS 2)


# The drawn clerk sequences take a minute on their engine: they start first.
set_tests_properties(LawsOnSqlite.ClerkSequencesKeepTheLaws LawsOnPostgres.ClerkSequencesKeepTheLaws PROPERTIES COST 900)
