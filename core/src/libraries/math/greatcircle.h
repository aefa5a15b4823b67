// Great-circle navigation on the sphere of radius GREAT_CIRCLE_RADIUS_METERS.
// Latitudes, longitudes and courses are radians (courses clockwise from
// true north) unless a name says degrees; distances are metres.
#pragma once

#include "core/src/api/latlonalt.h"

// Initial heading in [0, 2 pi) and distance; either output may be null.
void great_circle_heading_distance(double lat1, double lon1, double lat2, double lon2,
                                   double* pHeading, double* pDistance);
void great_circle_heading_distance_Meter(const LATLONALT* p1, const LATLONALT* p2,
                                         double* pHeading, double* pDistance);

// The point `distance` metres from `from` along headingDeg (degrees in and
// out); returns its latitude.
double great_circle_project(const LLF64* from, double headingDeg, double distance, LLF64* to);

// count points from p1 towards p2, point i at (i + 1) x dSpacing of the arc.
void great_circle_interpolate(const LATLONALT* p1, const LATLONALT* p2, int count,
                              double dSpacing, LATLON* out);

// Signed distance of (lat, lon) from a course: positive to the right.
double great_circle_cross_track_from_course(double lat1, double lon1, double course, double lat,
                                            double lon);
// Signed distance of (lat, lon) from the course from point 1 to point 2:
// positive to the right.
double great_circle_cross_track_distance(double lat1, double lon1, double lat2, double lon2,
                                         double lat, double lon);
// Signed distance of pt from the course from p0 to p1: positive to the LEFT,
// the opposite sense to the two above.
double cross_track_compute(const LATLONALT* p0, const LATLONALT* p1, const LATLONALT* pt);

// Distance from ref to a minus distance from ref to b (degrees in), or the
// other way round when reverse is non-zero.
double great_circle_distance_difference(const LLF64* ref, const LLF64* a, int reverse,
                                        const LLF64* b);

// Where course crs1 from point 1 meets course crs2 from point 2; false when
// the courses diverge, coincide or are ambiguous.
bool great_circle_intersection(double lat1, double lon1, double crs1, double lat2, double lon2,
                               double crs2, double* pLat, double* pLon);
// Degrees throughout; 1 with the crossing written to out, else 0 with out
// untouched.
int great_circle_intersection_deg(const LLF64* p1, double crs1Deg, const LLF64* p2,
                                  double crs2Deg, LLF64* out);

// Receives the legs of a traced great circle, degrees; returns non-zero to
// go on.
class IGreatCircleSegmentSink {
 public:
  virtual int Segment(const LLF64* start, const LLF64* end) = 0;

 protected:
  ~IGreatCircleSegmentSink() = default;
};

// Splits the great circle from `from` to `to` (degrees) into equal legs no
// longer than dLeg metres; returns the number of legs, or 0 when the sink
// stopped early (a single leg returns the sink's own answer).
int great_circle_trace_line(const LLF64* from, const LLF64* to, double dLeg,
                            IGreatCircleSegmentSink* sink);
