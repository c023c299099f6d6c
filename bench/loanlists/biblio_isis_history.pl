#!/usr/bin/perl
# The scan of a reader's history done with Biblio::Isis (Debian's
# libbiblio-isis-perl), for comparison with BM_History: every record of a
# loans master file read once, the loans whose field 20 is the DNI counted.
#
#   perl bench/loanlists/biblio_isis_history.pl /tmp/quillor-bench-loanlists/library-100000/presta/presta [DNI]
#
# Without a DNI, the one of MFN 1 is used. Prints the wall and CPU time of
# the scan, best of three.
use strict;
use warnings;
use Biblio::Isis;
use Time::HiRes qw(time);

my ($db, $dni) = @ARGV;
die "usage: $0 DATABASE [DNI]\n" unless $db;

sub trimmed_upper {
  my ($text) = @_;
  $text =~ s/^\s+|\s+$//g;
  return uc $text;
}

sub history_count {
  my ($key) = @_;
  my $isis = Biblio::Isis->new(isisdb => $db) or die "cannot open $db\n";
  my $count = 0;
  for my $mfn (1 .. $isis->count) {
    my $row = $isis->fetch($mfn) or next;
    my $field = $row->{20} or next;
    $count++ if trimmed_upper($field->[0]) eq $key;
  }
  return $count;
}

unless (defined $dni) {
  my $first = Biblio::Isis->new(isisdb => $db)->fetch(1);
  $dni = $first->{20}[0];
}
my $key = trimmed_upper($dni);
my ($best_wall, $best_cpu, $count);
for (1 .. 3) {
  my $wall = time;
  my ($user, $system) = times;
  $count = history_count($key);
  my ($user2, $system2) = times;
  $wall = time - $wall;
  my $cpu = $user2 + $system2 - $user - $system;
  $best_wall = $wall if !defined $best_wall || $wall < $best_wall;
  $best_cpu = $cpu if !defined $best_cpu || $cpu < $best_cpu;
}
printf "Biblio::Isis history of %s: %d loans, %.0f ms wall, %.0f ms CPU\n", $key, $count,
  $best_wall * 1000, $best_cpu * 1000;
